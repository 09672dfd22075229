# The two commands: `make run` and `make test`. Everything else is a step they take.
SHELL := /bin/bash
JOBS ?= $(shell nproc)

.PHONY: run test deps page host build lint format clean package

run: build
	@bash scripts/run.sh

test: build lint
	@bash scripts/test-all.sh

deps:
	@bash scripts/install-deps.sh

page: deps
	npx tsc -p tsconfig.json
	npx vite build

# The tests' build trusts the test key under tests/fixtures/updater, so the tests can sign update
# packages; the release build below trusts only the key it is given (none by default: no updates).
host: page
	cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORVELLINE_BUILD_SHELL=ON \
	  -DORVELLINE_UPDATER_PUBKEY="$$(sed -n 2p tests/fixtures/updater/test-key.pub)" >/dev/null
	cmake --build build -j $(JOBS)

build: host

# The Debian package from an optimised, stripped Release build (its own folder, build-release/),
# reusing the page built above: build-release/orvelline_<version>_amd64.deb.
package: page
	cmake -S . -B build-release -DCMAKE_BUILD_TYPE=Release -DORVELLINE_BUILD_SHELL=ON \
	  -DCMAKE_SKIP_INSTALL_ALL_DEPENDENCY=ON >/dev/null
	cmake --build build-release -j $(JOBS) --target orvelline
	cd build-release && cpack -G DEB

lint: deps
	npx eslint web tests bench
	npx prettier --check "web/**/*.{ts,tsx,css}" "tests/**/*.ts" "bench/**/*.ts"
	@bash scripts/lint-cpp.sh

format: deps
	npx prettier --write "web/**/*.{ts,tsx,css}" "tests/**/*.ts" "bench/**/*.ts"
	find src bench -name '*.h' -o -name '*.cc' -o -name '*.cpp' | xargs clang-format -i

clean:
	rm -rf build build-release dist
