# The two commands that matter: `make play` and `make test`.
JOBS ?= $(shell nproc)
SEED ?= 7
# Only the build's own lines, not make's directory changes.
MAKEFLAGS += --no-print-directory

.PHONY: deps build build-debug play test bench fuzz-config fuzz-scene clean
.PHONY: fuzz-image fuzz-xml

deps:
	@scripts/install-deps

build: deps
	@cmake --preset release >/dev/null
	@cmake --build --preset release -j $(JOBS)

build-debug: deps
	@cmake --preset debug >/dev/null
	@cmake --build --preset debug -j $(JOBS)

play: build
	@SEED=$(SEED) scripts/play

test: build-debug
	@cd build/debug && ctest -j $(JOBS) --output-on-failure --timeout 600

bench: build
	@for b in build/release/bench_*; do echo "== $$b"; $$b; done

fuzz-config: deps
	@cmake -S . -B build/fuzz -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang -DZELVO_FUZZ=ON -DZELVO_CLIENT=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	@cmake --build build/fuzz --target fuzz_config -j $(JOBS)
	@mkdir -p build/fuzz/config_corpus
	@# New inputs go to the first folder; the seeds in the repo stay as they are.
	@build/fuzz/fuzz_config -max_total_time=$(FUZZ_SECONDS) -print_final_stats=1 build/fuzz/config_corpus fuzz/config_corpus

# FUZZ_SECONDS=600 for a long run; new inputs go to build/fuzz/scene_corpus, seeds come from assets/.
FUZZ_SECONDS ?= 60
fuzz-scene: deps
	@cmake -S . -B build/fuzz -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang -DZELVO_FUZZ=ON -DZELVO_CLIENT=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	@cmake --build build/fuzz --target fuzz_scene -j $(JOBS)
	@mkdir -p build/fuzz/scene_corpus
	@build/fuzz/fuzz_scene -max_total_time=$(FUZZ_SECONDS) -print_final_stats=1 -dict=fuzz/scene.dict \
	  build/fuzz/scene_corpus assets/scenes assets/templates

# The picture decoder and the XML reader; FUZZ_SECONDS=600 for a long run.
fuzz-image fuzz-xml: deps
	@cmake -S . -B build/fuzz -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang -DZELVO_FUZZ=ON -DZELVO_CLIENT=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	@cmake --build build/fuzz --target $(subst -,_,$@) -j $(JOBS)
	@mkdir -p build/fuzz/$(subst fuzz-,,$@)_corpus
	@build/fuzz/$(subst -,_,$@) -max_total_time=$(FUZZ_SECONDS) -rss_limit_mb=1024 -max_len=262144 -print_final_stats=1 \
	  build/fuzz/$(subst fuzz-,,$@)_corpus fuzz/$(subst fuzz-,,$@)_corpus

clean:
	rm -rf build
