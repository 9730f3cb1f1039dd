#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the Velmorix MSI from the build's install tree, with Debian's msitools:
# - stages `cmake --install BUILD_DIR` (stripped) in a folder of its own, so the MSI carries
#   the files the NSIS installer and the zip carry, whatever install() rules add;
# - writes the WiX source: the configured WXS (windows/msi/velmorix.wxs.in) with one
#   component per file of that tree, the program's own with the Start-menu shortcut;
# - builds it with wixl for 64-bit Windows (wixl ignores Package/@Platform);
# - sets the texts wixl cannot store: it keeps the database's codepage at 0, stores Russian
#   text empty or crashes on it. They go in as ASCII stand-ins, then msibuild forces
#   codepage 1251 and writes the real texts (the Russian messages from TEXTS, and the names
#   of files and folders that are not ASCII), and each is read back from the database.
# The product code follows from the upgrade code and the version: a rebuild of the same
# version is the same product, another version a new one that replaces it. The package code
# follows from everything the package holds, and its times and those of its files are
# SOURCE_DATE_EPOCH (else now): the same tree gives the same MSI, byte for byte.
# Usage: build_msi.sh CONFIGURED.wxs TEXTS.tsv BUILD_DIR VERSION PROGRAM.exe OUTPUT.msi
#   TEXTS.tsv  lines of TABLE<TAB>COLUMN<TAB>STAND_IN<TAB>TEXT
#   VERSION    major.minor[.build], as Windows Installer compares them
set -euo pipefail
wxs=$(realpath "$1") texts=$(realpath "$2") build=$(realpath "$3") version=$4 program=$5
output=$(realpath -m "$6")

fail() { echo "build_msi.sh: $*" >&2; exit 1; }
[[ $version =~ ^[0-9]{1,3}\.[0-9]{1,3}(\.[0-9]{1,5})?$ ]] || fail "version '$version' is not major.minor[.build]"
work=$(mktemp -d "${TMPDIR:-/tmp}/velmorix-msi.XXXXXX")
trap 'rm -rf "$work"' EXIT
stage=$work/stage
cmake --install "$build" --prefix "$stage" --strip >/dev/null
[ -f "$stage/$program" ] || fail "the install tree has no $program"
epoch=${SOURCE_DATE_EPOCH:-$(date +%s)}
[[ $epoch =~ ^[0-9]+$ ]] || fail "SOURCE_DATE_EPOCH is not a number of seconds: $epoch"
# The cabinet records each file's time.
find "$stage" -exec touch -h -d "@$epoch" {} +

# A GUID from a SHA-1 of NAME (the form of a name-based UUID, version 5).
guid_of() {
  local hash
  hash=$(printf '%s' "$1" | sha1sum)
  printf '%s-%s-5%s-%x%s-%s' "${hash:0:8}" "${hash:8:4}" "${hash:13:3}" \
    $(((0x${hash:16:1} & 0x3) | 0x8)) "${hash:17:3}" "${hash:20:12}" | tr a-f A-F
}
upgrade_code=$(sed -n 's/.*UpgradeCode="\([^"]*\)".*/\1/p' "$wxs")
[ -n "$upgrade_code" ] || fail "$wxs names no UpgradeCode"
product_code=$(guid_of "$upgrade_code $version")

xml_escape() { sed -e 's/&/\&amp;/g' -e 's/</\&lt;/g' -e 's/>/\&gt;/g' -e 's/"/\&quot;/g' <<<"$1"; }
is_ascii() { LC_ALL=C grep -q '^[ -~]*$' <<<"$1"; }

# The stand-ins and their texts, the names of files and folders added below.
cp "$texts" "$work/texts.tsv"
files_xml=$work/files.xml components_xml=$work/components.xml
: >"$files_xml"
: >"$components_xml"
count=0

# A name wixl can store: the name itself if it is ASCII, else an 8.3 stand-in (keeping an
# ASCII extension) that is also the short name beside the long one set later.
msi_name() {
  local name=$1 table=$2 column=$3 stand_in extension=
  if is_ascii "$name"; then
    printf '%s' "$name"
    return
  fi
  [[ $name =~ \.([A-Za-z0-9]{1,3})$ ]] && extension=.${BASH_REMATCH[1]^^}
  stand_in=$(printf 'VLX%05d%s' "$count" "$extension")
  printf '%s\t%s\t%s\t%s\n' "$table" "$column" "$stand_in" "$stand_in|$name" >>"$work/texts.tsv"
  printf '%s' "$stand_in"
}

# Writes the folder's files and subfolders, in a stable order.
add_folder() {
  local folder=$1 indent=$2 entry name relative
  while IFS= read -r -d '' entry; do
    name=${entry##*/}
    relative=${entry#"$stage"/}
    count=$((count + 1))
    if [ -d "$entry" ]; then
      printf '%s<Directory Id="folder%d" Name="%s">\n' "$indent" "$count" \
        "$(xml_escape "$(msi_name "$name" Directory DefaultDir)")" >>"$files_xml"
      add_folder "$entry" "$indent  "
      printf '%s</Directory>\n' "$indent" >>"$files_xml"
      continue
    fi
    local id=file$count file_name
    file_name=$(msi_name "$name" File FileName)
    {
      printf '%s<Component Id="%s" Guid="%s" Win64="yes">\n' "$indent" "$id" \
        "$(guid_of "$upgrade_code component $relative")"
      printf '%s  <File Id="%s" Name="%s" Source="%s" KeyPath="yes"/>\n' "$indent" "$id" \
        "$(xml_escape "$file_name")" "$(xml_escape "stage/$relative")"
      if [ "$relative" = "$program" ]; then
        # The Start-menu shortcut lives and goes with the program's file. A plain one: wixl
        # makes a shortcut inside <File> an advertised one, whatever Advertise says.
        printf '%s  <Shortcut Id="StartMenuShortcut" Directory="ProgramMenuFolder" Name="%s" Target="[#%s]" WorkingDirectory="INSTALLDIR"/>\n' \
          "$indent" "$(xml_escape "${program%.*}")" "$id"
      fi
      printf '%s</Component>\n' "$indent"
    } >>"$files_xml"
    printf '      <ComponentRef Id="%s"/>\n' "$id" >>"$components_xml"
  done < <(find "$folder" -mindepth 1 -maxdepth 1 -print0 | LC_ALL=C sort -z)
}
add_folder "$stage" "          "

# wixl takes no absolute path to a file: the files are named from the stage's parent,
# the folder wixl runs in, and the icon from there too.
to_root=$(realpath --relative-to="$work" /)
sed -e "/<!-- VELMORIX_FILES -->/{r $files_xml" -e 'd}' \
  -e "/<!-- VELMORIX_COMPONENTS -->/{r $components_xml" -e 'd}' \
  -e "s|\\(Source\\(File\\)\\?=\\)\"/|\\1\"$to_root/|g" "$wxs" >"$work/velmorix.wxs"
built=$work/velmorix.msi
cd "$work"
wixl -a x64 -D Version="$version" -D ProductCode="$product_code" -o "$built" "$work/velmorix.wxs"

# Codepage 1251 first, so that the texts written next are stored in it.
printf '\n\n1251\t_ForceCodepage\n' >"$work/_ForceCodepage.idt"
(cd "$work" && msibuild "$built" -i _ForceCodepage.idt)

# The value of COLUMN in the row of TABLE whose COLUMN holds STAND_IN (an exported table
# has its column names on the first line and its rows from the fourth on).
column_value() {
  local table=$1 column=$2 needle=$3
  msiinfo export "$built" "$table" | tr -d '\r' | awk -F '\t' -v column="$column" -v needle="$needle" '
    NR == 1 { for (i = 1; i <= NF; i++) if ($i == column) at = i }
    NR > 3 && at && index($at, needle) { print $at; found++ }
    END { exit found != 1 }'
}
while IFS=$'\t' read -r table column stand_in text; do
  [ -n "$table" ] || continue
  [ -n "$text" ] || fail "no text for $stand_in"
  [[ $text != *"'"* ]] || fail "the text for $stand_in holds a quote: $text"
  stored=$(column_value "$table" "$column" "$stand_in") || fail "no single $table row holds $stand_in"
  wanted=${stored/"$stand_in"/"$text"}
  msibuild "$built" -q "UPDATE \`$table\` SET \`$column\` = '$wanted' WHERE \`$column\` = '$stored'"
  # Read back: the database holds the text, whole.
  [ "$(column_value "$table" "$column" "$text")" = "$wanted" ] ||
    fail "$table.$column does not read back as '$wanted'"
done <"$work/texts.tsv"
msiinfo export "$built" _ForceCodepage | grep -q '^1251' || fail "the database's codepage is not 1251"

# The summary last: the package code (revision number) and the times of creation and saving.
# The code is a hash of the package's bytes, taken with a stand-in code in its place.
time=$(TZ=UTC0 date -d "@$epoch" '+%Y/%m/%d %H:%M:%S')
set_summary() {
  printf 'PropertyId\tValue\ni2\tl255\n_SummaryInformation\tPropertyId\n9\t{%s}\n12\t%s\n13\t%s\n' \
    "$1" "$time" "$time" >"$work/_SummaryInformation.idt"
  (cd "$work" && TZ=UTC0 msibuild "$built" -i _SummaryInformation.idt)
}
set_summary 00000000-0000-0000-0000-000000000000
package_code=$(guid_of "$(sha256sum <"$built")")
set_summary "$package_code"
msiinfo suminfo "$built" | grep -qF "{$package_code}" || fail "the package code was not set"

mkdir -p "$(dirname "$output")"
mv "$built" "$output"
echo "$output: version $version, product $product_code, $(find "$stage" -type f | wc -l) files"
