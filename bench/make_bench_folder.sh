#!/bin/sh
# Fills a folder with MP3 files carrying ID3v2 tags and front covers for quick_load_bench.
# Usage: bench/make_bench_folder.sh BUILD_DIR FOLDER [COUNT]
set -eu
build=${1:?build folder}
folder=${2:?target folder}
count=${3:-2000}
exec "$build/bin/quick_load_bench" --make-folder "$folder" "$count"
