#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The Windows guide as a Windows user opens it in Notepad: a text file of its own, not a
# manual page, with everything a user needs beside the program and nothing that holds only
# on Linux.
# Usage: guide_test.sh GUIDE VERSION
set -euo pipefail
guide=$1 version=$2
failed=0
fail() { echo "FAIL: $*"; failed=1; }

[ "$(head -c 3 "$guide" | od -An -tx1 | tr -d ' ')" = efbbbf ] || fail "no byte-order mark"
bare=$(grep -c -v $'\r$' "$guide" || true)
[ "$bare" = 0 ] || fail "$bare lines do not end in CR LF"
text=$(sed '1s/^\xEF\xBB\xBF//; s/\r$//' "$guide")

# The headings (the lines that start at the left), in their order.
headings=(
  "Velmorix $version — руководство"
  'ЧТО ДЕЛАЕТ ПРОГРАММА'
  'КНОПКИ'
  'КАК ВВОДИТЬ ЧИСЛА'
  'СООБЩЕНИЯ ОБ ОШИБКАХ'
  'УСТАНОВКА И УДАЛЕНИЕ'
  'ЕСЛИ WINDOWS НЕ ДАЁТ ЗАПУСТИТЬ ПРОГРАММУ'
)
found=$(grep -E '^[^ ]' <<<"$text" || true)
[ "$found" = "$(printf '%s\n' "${headings[@]}")" ] ||
  fail "the headings are not the guide's: $(tr '\n' '|' <<<"$found")"

section() { awk -v heading="$1" '$0 == heading { inside = 1; next } inside && /^[^ ]/ { exit } inside' <<<"$text"; }

# name | the section | what it must say
musts=(
  "each button by its caption|КНОПКИ|«Решить!»|«Очистить»|«О программе»|«Калькулятор»|«EXIT»"
  "the calculator of Windows|КНОПКИ|CALC.EXE"
  "the three packages of this version|УСТАНОВКА И УДАЛЕНИЕ|Velmorix-$version-win64.exe|Velmorix-$version-win64.zip|Velmorix-$version-win64.msi"
  "how each is removed|УСТАНОВКА И УДАЛЕНИЕ|«Удалить»|удалите эту папку|msiexec /x"
  "SmartScreen's window and its two buttons|ЕСЛИ WINDOWS НЕ ДАЁТ ЗАПУСТИТЬ ПРОГРАММУ|«Система Windows защитила ваш компьютер»|«Подробнее»|«Выполнить в любом случае»"
)
for row in "${musts[@]}"; do
  IFS='|' read -r -a field <<<"$row"
  body=$(section "${field[1]}" | tr -s ' \n' ' ')
  for want in "${field[@]:2}"; do
    grep -F -- "$want" <<<"$body" >/dev/null || fail "${field[0]}: «${field[1]}» does not say $want"
  done
done

# name | what must not be anywhere
must_nots=(
  "man's header and footer|VELMORIX(1)"
  "man's header|Пользовательские команды"
  "the desktop's calculator of Linux|XDG_CURRENT_DESKTOP"
  "the closing on Linux desktops|Alt+F4"
  "the options of Qt|-platform"
)
for row in "${must_nots[@]}"; do
  grep -F -- "${row#*|}" <<<"$text" >/dev/null && fail "${row%%|*}: «${row#*|}» is there"
done
# One blank between words, as a typist sets it; the blanks that indent do not count.
double=$(grep -n -E '[^ ]  +[^ ]' <<<"$text" || true)
[ -z "$double" ] || fail "two blanks between words: $double"

[ "$failed" = 0 ] || exit 1
echo "the guide has its title, its ${#headings[@]} headings, CR LF ends and single blanks"
