# Two commands for a fresh clone: `make run` and `make test`.
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
TEST_PACKAGES = libgtest-dev nlohmann-json3-dev
BENCH_PACKAGES = libbenchmark-dev libsimdjson-dev rapidjson-dev nlohmann-json3-dev

.PHONY: run test test-deps packages build bench bench-deps clean

build:
	cmake --preset release >/dev/null
	cmake --build --preset release -j $(JOBS) --target aqlgen

run: build
	@./build/release/aqlgen

# Optimised, because some tests push hundreds of megabytes through the program.
# GoogleTest comes from Debian; as root, it is installed when missing.
# CMAKE_ARGS and CTEST_ARGS pass on to the configure and test steps.
test: test-deps
	cmake --preset release $(CMAKE_ARGS) >/dev/null
	cmake --build --preset release -j $(JOBS)
	ctest --preset release -j $(JOBS) --no-tests=error $(CTEST_ARGS)

test-deps:
	@$(MAKE) --no-print-directory packages PACKAGES="$(TEST_PACKAGES)"

# Installs the Debian packages in PACKAGES that are missing, when run as
# root; else names the command to run and stops.
packages:
	@missing=""; for p in $(PACKAGES); do dpkg -s $$p >/dev/null 2>&1 || missing="$$missing $$p"; done; \
	if [ -n "$$missing" ]; then \
	  if [ "$$(id -u)" = 0 ]; then DEBIAN_FRONTEND=noninteractive apt-get update && apt-get install -y $$missing; \
	  else echo "missing packages:$$missing; run: sudo apt-get install -y$$missing"; exit 1; fi; \
	fi

# The benchmark libraries come from Debian; as root, missing ones are installed.
bench-deps:
	@$(MAKE) --no-print-directory packages PACKAGES="$(BENCH_PACKAGES)"

# BENCH_ARGS example: --aqlgen_sizes=1,16 --benchmark_filter=many_entities
bench: bench-deps
	cmake --preset release >/dev/null
	cmake --build --preset release -j $(JOBS) --target conversion_bench
	./build/release/bench/conversion_bench $(BENCH_ARGS)

clean:
	rm -rf build
