# `make run` builds and starts the program (installing only what building
# and running need); `make test` builds with the sanitizers and runs every
# test, unit and end-to-end. `make install`
# (PREFIX, DESTDIR) and `make uninstall` put the programs, manual pages and
# documents in place and take them away; `make deb` builds a Debian package.
JOBS ?= $(shell nproc)
PREFIX ?= /usr/local

.PHONY: run test build bench fuzz format setup clean install uninstall deb

setup:
	@bash scripts/setup.sh

build: setup
	@cmake -S . -B build/release -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUILLET_TESTS=OFF >/dev/null
	@cmake --build build/release -j $(JOBS)

run: build
	@./build/release/quillet $(ARGS)

# The tests' packages (tmux, a print server, poppler, OCR ...) are set up
# here alone: `make run` needs none of them.
test:
	@bash scripts/setup.sh test
	@cmake -S . -B build/test -DCMAKE_BUILD_TYPE=Debug -DQUILLET_SANITIZE=ON >/dev/null
	@cmake --build build/test -j $(JOBS)
	@cd build/test && ctest --output-on-failure -j $(JOBS)

bench:
	@bash scripts/setup.sh bench
	@cmake -S . -B build/bench -DCMAKE_BUILD_TYPE=Release -DQUILLET_TESTS=OFF -DQUILLET_BENCH=ON >/dev/null
	@cmake --build build/bench -j $(JOBS)
	@bash bench/run.sh build/bench

install: build
	@cmake --install build/release --prefix $(PREFIX)

# Removes what the last `make install` put in place (its manifest lists each
# file with the DESTDIR and prefix it was installed with).
uninstall:
	@test -f build/release/install_manifest.txt || { echo "Nothing installed from this build." >&2; exit 1; }
	@xargs -d '\n' rm -f -- < build/release/install_manifest.txt
	@rm -f build/release/install_manifest.txt

# Debian's hardening flags, as a Debian build of the package would have them.
deb:
	@bash scripts/setup.sh deb
	@cmake -S . -B build/deb -DCMAKE_BUILD_TYPE=Release -DQUILLET_TESTS=OFF \
	  -DCMAKE_CXX_FLAGS="$$(DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get CXXFLAGS) $$(DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get CPPFLAGS)" \
	  -DCMAKE_EXE_LINKER_FLAGS="$$(DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get LDFLAGS)" >/dev/null
	@cmake --build build/deb -j $(JOBS)
	@rm -f quillet_*.deb build/deb/package/*.deb
	@cd build/deb && cpack -G DEB >/dev/null
	@cp build/deb/package/quillet_*.deb .
	@ls quillet_*.deb

# `make fuzz FUZZ_SECONDS=300` runs each fuzz target that long (clang,
# AddressSanitizer and UndefinedBehaviorSanitizer, in build/fuzz).
FUZZ_SECONDS ?= 60
fuzz: setup
	@bash scripts/setup.sh fuzz
	@cmake -S . -B build/fuzz -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUILLET_TESTS=OFF -DQUILLET_FUZZ=ON >/dev/null
	@cmake --build build/fuzz -j $(JOBS) --target $$(cd fuzz && ls fuzz_*.cpp | sed 's/\.cpp$$//')
	@bash fuzz/run.sh build/fuzz $(FUZZ_SECONDS)

format:
	@clang-format -i $$(git ls-files '*.cpp' '*.h')

clean:
	@rm -rf build
