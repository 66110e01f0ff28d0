# Two commands for a fresh clone: `make run` and `make test`.
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: run test build clean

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

clean:
	rm -rf build
