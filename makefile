# Builds the Release engine with CMake and leaves it beside this file as
# $(EXE), the way distributed testing frameworks build an engine:
#
#   make EXE=tarvik-test            # then ./tarvik-test bench
#   make -j8 EXE=tarvik-clang CXX=clang++
#
# The last line of `tarvik bench` is "<nodes> nodes <nps> nps". The build
# folder is build-make, one per compiler named in CXX, so that a change of
# compiler never meets another's CMake cache; the tests are not built. JOBS
# sets the build's parallel jobs where make's own -j does not reach it.

EXE ?= tarvik
CMAKE ?= cmake

ifeq ($(OS),Windows_NT)
  SUFFIX := .exe
  # make on Windows is MSYS2's; a CMAKE_GENERATOR of the caller's wins
  ifeq ($(origin CMAKE_GENERATOR),undefined)
    GENERATOR := -G "MSYS Makefiles"
  endif
endif
# a name that ends in .exe already keeps it as it is
TARGET := $(patsubst %.exe.exe,%.exe,$(EXE)$(SUFFIX))

# the compiler only when the caller names one; make's own default is not a choice
ifneq ($(filter environment command line environment override,$(origin CXX)),)
  COMPILER := -DCMAKE_CXX_COMPILER=$(CXX)
  BUILD ?= build-make-$(notdir $(firstword $(CXX)))
else
  BUILD ?= build-make
endif
ifdef JOBS
  PARALLEL := --parallel $(JOBS)
endif

.PHONY: all build clean
all: build
	cp $(BUILD)/tarvik$(SUFFIX) $(TARGET)

# always handed to CMake, which knows what is out of date; the + lets the
# build share make's -j
build:
	$(CMAKE) -S . -B $(BUILD) $(GENERATOR) -DCMAKE_BUILD_TYPE=Release -DTARVIK_TESTS=OFF $(COMPILER)
	+$(CMAKE) --build $(BUILD) --target tarvik $(PARALLEL)

clean:
	rm -rf build-make build-make-* $(TARGET)
