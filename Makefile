# The two commands a new developer needs: `make run` and `make test`.
.PHONY: all setup build run test bench clean

all: build

setup:
	@scripts/setup

build: setup
	@scripts/build

run: build
	@scripts/run

test: build
	@scripts/test

bench: build
	@scripts/bench

clean:
	rm -rf build ui/build ui/.svelte-kit
