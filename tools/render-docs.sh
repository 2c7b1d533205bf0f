#!/usr/bin/env bash
# Makes the README's pictures of the overview and of a statement's PDF again, from a fresh
# sample working directory filled through a headless office of the script's own (the user's
# office is not touched):
#   tools/render-docs.sh [--build DIR]
# docs/overview.png        `txrv-cli overview --kind both` of the sample as it is written into a
#                          file (80 columns wide), shown in a terminal of 120 columns
# docs/statement-pdf.png   the first page of a tax book's PDF that `fill --all --pdf` exported
set -euo pipefail
cd "$(dirname "$0")/.."

build=build
while [ $# -gt 0 ]; do
  case "$1" in
    --build) build=$2; shift 2 ;;
    *) echo "usage: $0 [--build DIR]" >&2; exit 2 ;;
  esac
done

# shellcheck source=bench/office.sh
source bench/office.sh
build_targets txrv-cli txrv-sample-workdir txrv-text-png
text_png=$(realpath "$build/tools/txrv-text-png")
own_office_in_work_folder docs
docs=$PWD/docs

"$build/tools/sample_workdir/txrv-sample-workdir" "$work/sample" >/dev/null
cd "$work/sample"
"$cli" fill --all --kind both --pdf >/dev/null
"$cli" overview --kind both >"$work/overview.txt"
QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR=$work "$text_png" "$work/overview.txt" \
  "$docs/overview.png" 120
# The sample firm of the busiest tax book.
pdf=KPiR-2024-Firma-Handlowa.pdf
[ -f "$pdf" ] || { echo "fill --pdf wrote no $pdf" >&2; exit 1; }
pdftoppm -r 90 -png -f 1 -l 1 -singlefile "$pdf" "$docs/statement-pdf"
echo "docs/overview.png and docs/statement-pdf.png (from $pdf) made again"
