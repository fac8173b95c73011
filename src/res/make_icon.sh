#!/bin/sh
# Renders folkrin.svg into folkrin.png (32 x 32) and into the pixel table of icon128.cpp.
# Needs ImageMagick. Run from this folder after changing the drawing.
set -eu
convert -background none -density 384 folkrin.svg -resize 32x32 folkrin.png
{
  echo "// Icon 128: folkrin.svg rendered at 32 x 32 pixels by make_icon.sh (do not edit by hand)."
  echo "#include \"res/templates.h\""
  echo ""
  echo "namespace {"
  echo ""
  echo "IconResource MakeIcon() {"
  echo "    IconResource icon;"
  echo "    icon.id = IDR_MAINFRAME;"
  echo "    icon.width = 32;"
  echo "    icon.height = 32;"
  echo "    icon.argb = {"
  convert folkrin.png -depth 8 rgba:- | od -An -v -tx1 -w4 |
    awk '{ printf "0x%s%s%s%su,", $4, $1, $2, $3; n++; if (n % 8 == 0) printf "\n"; }' |
    sed 's/^/        /'
  echo "    };"
  echo "    return icon;"
  echo "}"
  echo ""
  echo "}  // namespace"
  echo ""
  echo "const IconResource& MainIcon() {"
  echo "    static const IconResource icon = MakeIcon();"
  echo "    return icon;"
  echo "}"
} > icon128.cpp
