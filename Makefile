# `make run` builds and starts the program; `make test` builds with the
# sanitizers and runs every test, unit and end-to-end.
JOBS ?= $(shell nproc)

.PHONY: run test build bench format setup clean

setup:
	@bash scripts/setup.sh

build: setup
	@cmake -S . -B build/release -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUILLET_TESTS=OFF >/dev/null
	@cmake --build build/release -j $(JOBS) --target quillet

run: build
	@./build/release/quillet $(ARGS)

test: setup
	@cmake -S . -B build/test -DCMAKE_BUILD_TYPE=Debug -DQUILLET_SANITIZE=ON >/dev/null
	@cmake --build build/test -j $(JOBS)
	@cd build/test && ctest --output-on-failure -j $(JOBS)

bench:
	@bash scripts/setup.sh bench
	@cmake -S . -B build/bench -DCMAKE_BUILD_TYPE=Release -DQUILLET_TESTS=OFF -DQUILLET_BENCH=ON >/dev/null
	@cmake --build build/bench -j $(JOBS)
	@bash bench/run.sh build/bench

format:
	@clang-format -i $$(git ls-files '*.cpp' '*.h')

clean:
	@rm -rf build
