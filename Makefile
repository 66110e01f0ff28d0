# Two commands for a fresh clone: `make run` and `make test`.
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: run test build clean

build:
	cmake --preset release >/dev/null
	cmake --build --preset release -j $(JOBS) --target aqlgen

run: build
	@./build/release/aqlgen

test:
	cmake --preset dev >/dev/null
	cmake --build --preset dev -j $(JOBS)
	ctest --preset dev -j $(JOBS)

clean:
	rm -rf build
