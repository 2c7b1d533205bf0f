#!/usr/bin/env bash
# Renders the first page of a saved statement workbook to PNG through LibreOffice
# (a profile of its own, so the office TXRV drives is not disturbed) and pdftoppm:
#   tools/render-statement.sh sample/KPiR-2024-Firma-Handlowa.xls docs/statement.png
set -euo pipefail
workbook=$(realpath "$1")
png=$(realpath -m "$2")
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
soffice -env:UserInstallation="file://$tmp/profile" --headless --norestore \
  --convert-to pdf --outdir "$tmp" "$workbook" >/dev/null 2>&1
pdftoppm -r 80 -png -f 1 -l 1 -singlefile "$tmp/$(basename "${workbook%.*}").pdf" "${png%.png}"
