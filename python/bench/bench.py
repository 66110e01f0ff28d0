# SPDX-License-Identifier: Apache-2.0
"""The module's measurements, as the tables in python/README.md:

    python3 python/bench/bench.py [--wheel WHEEL] [--rounds N]

with the module importable (PYTHONPATH=build/release/python, or a virtual
environment with the wheel). In one run, side by side: the median time of
one call of json.loads, generate_aql and generate_bound_queries on documents
of about 1 KB, 30 KB and 1 MB (the same text, as str), and each one's ratio
to json.loads; the time of `import aqlgen` in a fresh interpreter, beside
one that imports nothing; the wheel's size; and how many calls a second
generate_aql and generate_bound_queries make from 1, 2, 4 and 8 threads at
once, each count against one thread's."""

import argparse
import json
import os
import statistics
import subprocess
import sys
import threading
import time

import aqlgen

KINDS = [
    ("name", "Bo", "text", "startswith"), ("age", "30", "number", "GT"), ("active", "true", "bool", "NEQ"),
    ("address.city", "Oslo", "text", "contains"), ("score", "12.5", "number", "LET"), ("tag", "new", "text", "EQ"),
]


def document_of_size(size):
    """A query builder's document of about size bytes: entities of four conditions
    each (text, number and bool ones), all returned, one relation; as
    js/bench/bench.mjs makes it."""
    document = {"Return": {"Entities": [], "Relations": [0]}, "Entities": [], "Relations": []}
    length = 0
    i = 0
    while length < size:
        entities = document["Entities"]
        if not entities or len(entities[-1]["Constraints"]) == 4:
            document["Return"]["Entities"].append(len(entities))
            entities.append({"Type": f"Collection{len(entities)}", "Constraints": []})
            if len(entities) == 2:
                document["Relations"].append({"Type": "knows", "EntityFrom": 0, "EntityTo": 1, "Depth": {"Min": 1, "Max": 2}})
        else:
            attribute, value, data_type, match_type = KINDS[i % len(KINDS)]
            entities[-1]["Constraints"].append(
                {"Attribute": f"{attribute}{i}", "Value": value, "DataType": data_type, "MatchType": match_type})
            # Measured every few conditions: exactly enough, without making the 1 MB one slow.
            if i % max(1, size >> 14) == 0:
                length = len(json.dumps(document, indent=1))
        i += 1
    return json.dumps(document, indent=1)


def per_call(calls, rounds):
    """Microseconds per call of each, medians over rounds; in each round every
    call runs for about 100 ms, one after the other, so that the ratios hold
    up on a busy machine. Also the median over rounds of each one's ratio to
    the first."""
    for call in calls:
        for _ in range(3):
            call()
    times = [[] for _ in calls]
    ratios = [[] for _ in calls]
    for _ in range(rounds):
        this_round = []
        for call in calls:
            count = 0
            start = time.perf_counter()
            while True:
                call()
                count += 1
                elapsed = time.perf_counter() - start
                if elapsed >= 0.1:
                    break
            this_round.append(elapsed / count * 1e6)
        for i, t in enumerate(this_round):
            times[i].append(t)
            ratios[i].append(t / this_round[0])
    return [statistics.median(t) for t in times], [statistics.median(r) for r in ratios]


def calls_per_second(call, threads, seconds):
    """Calls a second made by threads threads, each calling call for about seconds."""
    start_gate = threading.Barrier(threads + 1)
    counts = [0] * threads
    deadline = [0.0]

    def work(i):
        start_gate.wait()
        count = 0
        while time.perf_counter() < deadline[0]:
            call()
            count += 1
        counts[i] = count

    workers = [threading.Thread(target=work, args=(i,)) for i in range(threads)]
    for worker in workers:
        worker.start()
    start = time.perf_counter()
    deadline[0] = start + seconds
    start_gate.wait()
    for worker in workers:
        worker.join()
    return sum(counts) / (time.perf_counter() - start)


def thread_speedups(call, counts, rounds, seconds=0.2):
    """For each thread count, the median over rounds of its calls a second
    over one thread's in the same round."""
    call()
    ratios = [[] for _ in counts]
    for _ in range(rounds):
        rates = [calls_per_second(call, n, seconds) for n in counts]
        for i, rate in enumerate(rates):
            ratios[i].append(rate / rates[0])
    return [statistics.median(r) for r in ratios]


def import_time(repeat=21):
    """The median in milliseconds of `import aqlgen` in a fresh interpreter,
    as -X importtime counts it (loading the extension and the libraries it
    links, when the interpreter has not loaded them yet), and of the whole
    interpreter's run with it and without it."""
    imports, with_it, without = [], [], []
    for _ in range(repeat):
        start = time.perf_counter()
        run = subprocess.run([sys.executable, "-X", "importtime", "-c", "import aqlgen"], check=True,
                             capture_output=True, text=True)
        with_it.append((time.perf_counter() - start) * 1000)
        [line] = [line for line in run.stderr.splitlines() if line.endswith("| aqlgen")]
        imports.append(int(line.split("|")[1]) / 1000)
        start = time.perf_counter()
        subprocess.run([sys.executable, "-c", "pass"], check=True)
        without.append((time.perf_counter() - start) * 1000)
    return statistics.median(imports), statistics.median(with_it), statistics.median(without)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--wheel", help="the wheel whose size to show")
    parser.add_argument("--rounds", type=int, default=9)
    args = parser.parse_args()

    print(f"aqlgen {aqlgen.__version__}, Python {sys.version.split()[0]} ({sys.executable}), "
          f"{os.cpu_count()} cores, load {os.getloadavg()[0]:.1f}")
    print()
    print("| document | json.loads | generate_aql | ratio | generate_bound_queries | ratio |")
    print("|---|---|---|---|---|---|")
    for label, size in (("1 KB", 1 << 10), ("30 KB", 30 << 10), ("1 MB", 1 << 20)):
        text = document_of_size(size)
        times, ratios = per_call([lambda: json.loads(text), lambda: aqlgen.generate_aql(text),
                                  lambda: aqlgen.generate_bound_queries(text)], args.rounds)
        print(f"| {label} ({len(text)} bytes) | {times[0]:.1f} µs | {times[1]:.1f} µs | {ratios[1]:.2f}× "
              f"| {times[2]:.1f} µs | {ratios[2]:.2f}× |")
    print()
    counts = (1, 2, 4, 8)
    print("| threads: calls a second over one thread's | " + " | ".join(str(n) for n in counts) + " |")
    print("|---|" + "---|" * len(counts))
    for label, size in (("1 KB", 1 << 10), ("30 KB", 30 << 10), ("1 MB", 1 << 20)):
        text = document_of_size(size)
        for name, call in (("generate_aql", lambda: aqlgen.generate_aql(text)),
                           ("generate_bound_queries", lambda: aqlgen.generate_bound_queries(text))):
            speedups = thread_speedups(call, counts, args.rounds)
            print(f"| {name}, {label} | " + " | ".join(f"{s:.2f}×" for s in speedups) + " |")
    print()
    imported, with_it, without = import_time()
    print(f"import aqlgen: {imported:.1f} ms (the interpreter's whole run: {with_it:.1f} ms with it, {without:.1f} ms without)")
    if args.wheel:
        print(f"wheel: {os.path.getsize(args.wheel) / 1024:.0f} KB ({os.path.basename(args.wheel)})")


if __name__ == "__main__":
    main()
