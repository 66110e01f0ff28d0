# Two commands for a fresh clone: `make run` and `make test`.
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
BENCH_PACKAGES = libbenchmark-dev libsimdjson-dev rapidjson-dev nlohmann-json3-dev

.PHONY: run test build bench bench-deps clean

build:
	cmake --preset release >/dev/null
	cmake --build --preset release -j $(JOBS) --target aqlgen

run: build
	@./build/release/aqlgen

# Optimised, because some tests push hundreds of megabytes through the program.
test:
	cmake --preset release >/dev/null
	cmake --build --preset release -j $(JOBS)
	ctest --preset release -j $(JOBS)

# The benchmark libraries come from Debian; as root, missing ones are installed.
bench-deps:
	@missing=""; for p in $(BENCH_PACKAGES); do dpkg -s $$p >/dev/null 2>&1 || missing="$$missing $$p"; done; \
	if [ -n "$$missing" ]; then \
	  if [ "$$(id -u)" = 0 ]; then DEBIAN_FRONTEND=noninteractive apt-get update && apt-get install -y $$missing; \
	  else echo "missing packages:$$missing (install them with apt-get)"; exit 1; fi; \
	fi

# BENCH_ARGS example: --aqlgen_sizes=1,16 --benchmark_filter=many_entities
bench: bench-deps
	cmake --preset release >/dev/null
	cmake --build --preset release -j $(JOBS) --target conversion_bench
	./build/release/bench/conversion_bench $(BENCH_ARGS)

clean:
	rm -rf build
