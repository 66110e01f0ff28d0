# SPDX-License-Identifier: Apache-2.0
"""100,000 calls leave the process's memory and its Python objects where
they were: nothing the module makes or takes a reference to stays behind."""

import gc
import os
import sys

import aqlgen

CALLS = 100_000
PAGE = os.sysconf("SC_PAGE_SIZE")


def resident():
    with open("/proc/self/statm") as statm:
        return int(statm.read().split()[1]) * PAGE


def test_memory_is_steady_over_many_calls():
    good = '{"Return":{"Entities":[0]},"Entities":[{"Type":"P","Constraints":[{"Attribute":"a","Value":"1e400","DataType":"number","MatchType":"GTE"}]}]}'
    calls = [
        lambda: aqlgen.generate_aql(good),
        lambda: aqlgen.generate_queries(good.encode()),
        lambda: aqlgen.generate_bound_queries(good),
        lambda: aqlgen.document_warnings(good, bound_values=True),
        lambda: aqlgen.locate(good, 40),
        lambda: aqlgen.generate_aql('{"Entities": [{"Type": 5}]}\ud800'),
        lambda: aqlgen.generate_bound_queries(b"[\xff"),
    ]

    def run(count):
        for i in range(count):
            try:
                calls[i % len(calls)]()
            except aqlgen.AqlgenError:
                pass

    run(10_000)  # the allocator's and the thread's workspace reach their size
    gc.collect()
    objects, references, before = len(gc.get_objects()), sys.getrefcount(good), resident()
    run(CALLS)
    gc.collect()
    assert sys.getrefcount(good) == references
    assert len(gc.get_objects()) - objects < 50
    assert resident() - before < 1 << 20, f"grew by {resident() - before} bytes"
