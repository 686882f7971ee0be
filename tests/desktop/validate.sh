#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2027 The Vellomar developers
# SPDX-License-Identifier: MIT
# Validates the desktop files: the launcher entry with desktop-file-validate, the MIME type with
# xmllint (against the shared-mime-info schema where one is installed), the AppStream metadata with
# appstreamcli, and that the three name the same type and the screenshot kept in docs/.
# Arguments: the launcher entry, the MIME package file, the AppStream metadata, the docs folder.
set -euo pipefail
desktop="$1"
mime="$2"
metainfo="$3"
docs="$4"
fail() {
    echo "validate: $*" >&2
    exit 1
}

# The launcher entry: no errors and no warnings (hints are advice).
out="$(desktop-file-validate "$desktop" 2>&1)" || fail "desktop-file-validate: $out"
if grep -E '(error|warning):' <<<"$out"; then
    fail "desktop-file-validate complains about $desktop"
fi
[[ -n "$out" ]] && echo "$out"
entry() { sed -n "s/^$1=//p" "$desktop"; }
[[ "$(entry Exec)" == "vellomar %f" ]] || fail "Exec is \"$(entry Exec)\", not \"vellomar %f\""
# One main category (the menus show a program under each one it names), and the window's class,
# which the smoke test reads from the real window.
main=0
IFS=';' read -r -a categories <<<"$(entry Categories)"
for category in "${categories[@]}"; do
    case "$category" in
    AudioVideo | Audio | Video | Development | Education | Game | Graphics | Network | Office | Science | Settings | System | Utility)
        main=$((main + 1)) ;;
    esac
done
[[ $main -eq 1 ]] || fail "Categories \"$(entry Categories)\" names $main main categories, not one"
[[ "$(entry StartupWMClass)" == vellomar ]] || fail "StartupWMClass is \"$(entry StartupWMClass)\", not \"vellomar\""

# The MIME type.
type=application/x-vellomar-alphabet
schema=""
for candidate in "${VELLOMAR_MIME_SCHEMA:-}" /usr/share/xml/shared-mime-info/shared-mime-info.xsd \
    /usr/share/shared-mime-info/shared-mime-info.xsd /usr/share/mime/shared-mime-info.xsd; do
    if [[ -n "$candidate" && -r "$candidate" ]]; then
        schema="$candidate"
        break
    fi
done
if [[ -n "$schema" ]]; then
    xmllint --noout --schema "$schema" "$mime" || fail "$mime does not follow $schema"
else
    echo "validate: SKIP the schema check of $mime: no shared-mime-info schema is installed" \
        "(set VELLOMAR_MIME_SCHEMA to one); checking it is well-formed and what it declares instead"
    xmllint --noout "$mime" || fail "$mime is not well-formed XML"
fi
xpath() { xmllint --xpath "$1" "$mime" 2>/dev/null || true; }
ns="namespace-uri(/*)"
[[ "$(xpath "$ns")" == http://www.freedesktop.org/standards/shared-mime-info ]] ||
    fail "the root of $mime is not in the shared-mime-info namespace"
[[ "$(xpath "string(/*[local-name()='mime-info']/*[local-name()='mime-type']/@type)")" == "$type" ]] ||
    fail "$mime does not declare $type"
in_type="/*[local-name()='mime-info']/*[local-name()='mime-type'][@type='$type']"
[[ "$(xpath "string($in_type/*[local-name()='glob']/@pattern)")" == "*.xfc" ]] || fail "$type has no glob *.xfc"
[[ "$(xpath "count($in_type/*[local-name()='magic']//*[local-name()='match'])")" -gt 0 ]] ||
    fail "$type has no magic match"
[[ "$(xpath "string($in_type/*[local-name()='root-XML']/@localName)")" == vellomarconfig ]] ||
    fail "$type has no root-XML vellomarconfig"

# The launcher entry opens that type.
[[ ";$(entry MimeType)" == *";$type;"* ]] || fail "MimeType of $desktop lacks $type"

# The AppStream metadata.
appstreamcli validate --no-net --explain "$metainfo" || fail "appstreamcli rejects $metainfo"
meta() { xmllint --xpath "$1" "$metainfo"; }
[[ "$(meta 'string(/component/launchable[@type="desktop-id"])')" == "$(basename "$desktop")" ]] ||
    fail "the metadata does not launch $(basename "$desktop")"
[[ "$(meta 'string(/component/provides/mediatype)')" == "$type" ]] || fail "the metadata does not provide $type"
# Its screenshot is the one in docs/, a PNG picture.
image="$(meta 'string(/component/screenshots/screenshot[@type="default"]/image)')"
[[ "$image" == https://*/docs/* ]] || fail "the screenshot \"$image\" is not a file of docs/"
shot="$docs/${image##*/docs/}"
[[ -f "$shot" ]] || fail "the screenshot $image is not in the source: $shot"
[[ "$(head -c 8 "$shot" | od -An -tx1 | tr -d ' \n')" == 89504e470d0a1a0a ]] || fail "$shot is no PNG picture"
echo "validate: the launcher entry, the MIME type and the AppStream metadata pass"
