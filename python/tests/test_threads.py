# SPDX-License-Identifier: Apache-2.0
"""Threads: the module keeps no state between calls, so 16 threads at once
give what one gives; and it lets the GIL go while the library works."""

import sys
import threading
from concurrent.futures import ThreadPoolExecutor

import aqlgen
from documents import generated_documents


def answers(documents):
    out = []
    for document in documents:
        for call in (aqlgen.generate_aql, aqlgen.generate_queries, aqlgen.generate_bound_queries):
            try:
                out.append(call(document))
            except aqlgen.AqlgenError as error:
                out.append(error.__reduce__())
        out.append(aqlgen.document_warnings(document, bound_values=True))
    return out


def big_document(entities):
    condition = '{"Attribute":"name","Value":"Bo","DataType":"text","MatchType":"startswith"}'
    entity = '{"Type":"Person","Constraints":[' + ",".join([condition] * 20) + "]}"
    returned = ",".join(str(i) for i in range(entities))
    return '{"Return":{"Entities":[' + returned + ']},"Entities":[' + ",".join([entity] * entities) + "]}"


def test_sixteen_threads_give_what_one_gives():
    documents = [d.data for d in generated_documents(7, 300)] + [d.text for d in generated_documents(8, 100) if d.text]
    documents.append(big_document(2000))  # beyond the workspace a thread keeps for small documents
    alone = answers(documents)
    with ThreadPoolExecutor(16) as pool:
        for together in pool.map(lambda _: answers(documents), range(16)):
            assert together == alone


def test_another_thread_runs_while_the_library_works():
    # With a switch interval far longer than the test, the GIL changes hands
    # only when a thread lets it go: the worker, woken before the call, can
    # run during the call only if the module released the GIL.
    document = big_document(10000)
    inside = []
    seen = []
    gate = threading.Event()

    def worker():
        gate.wait()
        seen.append(bool(inside))

    interval = sys.getswitchinterval()
    sys.setswitchinterval(1000)
    try:
        thread = threading.Thread(target=worker)
        thread.start()
        inside.append(True)
        gate.set()
        aqlgen.generate_aql(document)
        inside.clear()
        thread.join()
    finally:
        sys.setswitchinterval(interval)
    assert seen == [True]
