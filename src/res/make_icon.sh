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

# folkrin.ico, the Windows program's icon (folkrin.rc): folkrin.png made 8 bits per channel, in an
# icon file of one 32 x 32 entry. Needs netpbm.
png=$(mktemp)
pngtopam -alphapam folkrin.png | pamdepth 255 | pamtopng >"$png"
size=$(wc -c <"$png")
le32() { printf "\\$(printf %03o $(($1 & 255)))\\$(printf %03o $((($1 >> 8) & 255)))\\$(printf %03o $((($1 >> 16) & 255)))\\$(printf %03o $((($1 >> 24) & 255)))"; }
{
  printf '\000\000\001\000\001\000'      # an icon file of one image
  printf '\040\040\000\000\001\000\040\000' # 32 x 32, 1 plane, 32 bits
  le32 "$size"
  le32 22
  cat "$png"
} >folkrin.ico
rm -f "$png"
