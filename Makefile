# The front door. Each target first installs what it lacks on a Debian 12 machine.

JOBS ?= $(shell nproc)
export CCACHE_BASEDIR := $(CURDIR)
export CCACHE_MAXSIZE ?= 20G

RELEASE := build/release

.PHONY: all deps test lint configure sanitize hosts

all: configure
	cmake --build $(RELEASE) --target VeskSolvane_Modules -j $(JOBS)

deps:
	@tools/deps.sh build

configure: deps
	@test -f $(RELEASE)/build.ninja || cmake --preset release

test: configure
	cmake --build $(RELEASE) -j $(JOBS)
	ctest --preset release -j $(JOBS)

lint: deps
	@tools/deps.sh lint
	tools/lint.sh

sanitize: deps
	@test -f build/asan/build.ninja || cmake --preset asan
	cmake --build build/asan -j $(JOBS)
	ctest --preset asan -j $(JOBS)

hosts: all
	@tools/deps.sh hosts
	tools/host_checks.sh
