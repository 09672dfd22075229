# The two commands: `make run` and `make test`. Everything else is a step they take.
SHELL := /bin/bash
JOBS ?= $(shell nproc)

.PHONY: run test deps page host build lint format clean

run: build
	@bash scripts/run.sh

test: build lint
	@bash scripts/test-all.sh

deps:
	@bash scripts/install-deps.sh

page: deps
	npx tsc -p tsconfig.json
	npx vite build

host: page
	cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORVELLINE_BUILD_SHELL=ON >/dev/null
	cmake --build build -j $(JOBS)

build: host

lint: deps
	npx eslint web tests
	npx prettier --check "web/**/*.{ts,tsx,css}" "tests/**/*.ts"
	@bash scripts/lint-cpp.sh

format: deps
	npx prettier --write "web/**/*.{ts,tsx,css}" "tests/**/*.ts"
	find src bench -name '*.h' -o -name '*.cc' -o -name '*.cpp' | xargs clang-format -i

clean:
	rm -rf build dist
