#!/usr/bin/env bash
# Shows a screenshot as a deuteranope sees it: the Machado, Oliveira and Fernandes (2009)
# simulation at severity 1.0, applied in linear RGB. Needs ImageMagick's convert.
# Usage: scripts/deuteranopia.sh IN.png OUT.png
set -euo pipefail

if [ $# -ne 2 ]; then
    echo "usage: $0 IN.png OUT.png" >&2
    exit 2
fi
command -v convert >/dev/null || { echo "$0: needs ImageMagick (apt-get install imagemagick)" >&2; exit 1; }

# ImageMagick 6 calls linear RGB "RGB" and the gamma-encoded one "sRGB".
convert "$1" -colorspace RGB \
    -color-matrix '3x3:
        0.367322  0.860646 -0.227968
        0.280085  0.672501  0.047413
       -0.011820  0.042940  0.968881' \
    -colorspace sRGB "$2"
