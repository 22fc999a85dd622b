#!/usr/bin/env bash
# Regenerates the button pictures of the working screens (resources/imagens)
# from the Tango icon theme (public domain; Debian package tango-icon-theme).
# The list's order is the pictures' index: screens refer to them by index, so
# append new names at the end and never reorder.
set -euo pipefail

repo="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
theme=/usr/share/icons/Tango
[[ -d "$theme" ]] || { echo "install tango-icon-theme first" >&2; exit 1; }

names=(
    document-new accessories-text-editor document-save process-stop edit-delete
    edit-find system-log-out document-print view-refresh go-first
    go-previous go-next go-last edit-undo edit-redo
    edit-copy edit-cut edit-paste list-add list-remove
    document-open document-save-as document-print-preview document-properties edit-clear
    edit-find-replace edit-select-all go-up go-down go-home
    go-jump go-top go-bottom folder-new mail-message-new
    mail-send-receive system-search system-lock-screen system-shutdown view-fullscreen
    window-new tab-new appointment-new contact-new address-book-new
    bookmark-new media-playback-start media-playback-pause media-playback-stop format-justify-left
    accessories-calculator accessories-character-map help-browser utilities-terminal system-users
    internet-web-browser office-calendar preferences-desktop-remote-desktop computer drive-harddisk
    printer network-wired x-office-document x-office-spreadsheet x-office-calendar
    x-office-address-book package-x-generic text-x-generic image-x-generic folder
    user-home user-trash network-server dialog-information dialog-warning
    dialog-error emblem-important software-update-available
)

out="$repo/resources/imagens"
mkdir -p "$out/32" "$out/16"
index=0
manifest="# Button pictures, by index (Tango icon theme, public domain)"$'\n'
for name in "${names[@]}"; do
    for size in 32 16; do
        source="$(find -L "$theme/${size}x${size}" -name "$name.png" | head -n 1)"
        [[ -n "$source" ]] || { echo "missing: ${size}x${size} $name" >&2; exit 1; }
        cp -L "$source" "$(printf '%s/%d/%02d.png' "$out" "$size" "$index")"
    done
    manifest+="$(printf '%02d %s' "$index" "$name")"$'\n'
    index=$((index + 1))
done
printf '%s' "$manifest" >"$out/INDICE.txt"

{
    echo '<!DOCTYPE RCC>'
    echo '<RCC version="1.0">'
    echo '<qresource prefix="/">'
    for size in 32 16; do
        for ((i = 0; i < index; i++)); do printf '    <file>imagens/%d/%02d.png</file>\n' "$size" "$i"; done
    done
    echo '</qresource>'
    echo '</RCC>'
} >"$repo/resources/imagens.qrc"
echo "$index pictures written to $out"
