# SPDX-FileCopyrightText: 2027 The Vellomar developers
# SPDX-License-Identifier: MIT
# Installs the build tree into a fresh prefix and checks that the programs, the launcher entry, the
# icon, the AppStream metadata, the MIME type, the manual pages, the shell completion and the
# package's documents land in their GNUInstallDirs places, and that the installed converter finds
# its conversion module. -DBUILD_DIR, -DPREFIX, -DBINDIR, -DDATADIR, -DMANDIR, -DDOCDIR (the
# project's GNUInstallDirs values), -DMODULEDIR (the module's folder), -DEXPECT_CONVERT (0 or 1).
cmake_minimum_required(VERSION 3.25)
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}"
    RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "cmake --install failed: ${result}")
endif()

set(app_id io.github.vellomar.Vellomar)
set(expected
    "${BINDIR}/vellomar"
    "${DATADIR}/applications/${app_id}.desktop"
    "${DATADIR}/icons/hicolor/scalable/apps/${app_id}.svg"
    "${DATADIR}/icons/hicolor/48x48/apps/${app_id}.png"
    "${DATADIR}/icons/hicolor/64x64/apps/${app_id}.png"
    "${DATADIR}/icons/hicolor/128x128/apps/${app_id}.png"
    "${DATADIR}/icons/hicolor/256x256/apps/${app_id}.png"
    "${DATADIR}/metainfo/${app_id}.metainfo.xml"
    "${DATADIR}/mime/packages/${app_id}.xml"
    "${MANDIR}/man1/vellomar.1.gz"
    "${MANDIR}/man1/vellomar-convert.1.gz"
    "${DATADIR}/bash-completion/completions/vellomar-convert"
    "${DOCDIR}/copyright"
    "${DOCDIR}/changelog.gz"
    "${DOCDIR}/examples/font.pal"
    "${DOCDIR}/examples/font.xfc"
    "${DATADIR}/cmake/Vellomar/VellomarConfig.cmake"
    "${DATADIR}/cmake/Vellomar/VellomarConfigVersion.cmake")
if(EXPECT_CONVERT)
    list(APPEND expected "${BINDIR}/vellomar-convert" "${MODULEDIR}/vellomar-conversion.so"
        "${MODULEDIR}/vellomar-plain-conversion.so")
endif()
foreach(path IN LISTS expected)
    if(NOT EXISTS "${PREFIX}/${path}")
        message(FATAL_ERROR "not installed: ${path}")
    endif()
endforeach()
foreach(program vellomar vellomar-convert)
    set(path "${PREFIX}/${BINDIR}/${program}")
    if(EXISTS "${path}")
        execute_process(COMMAND test -x "${path}" RESULT_VARIABLE not_executable)
        if(NOT not_executable EQUAL 0)
            message(FATAL_ERROR "not executable: ${path}")
        endif()
    endif()
endforeach()

# The installed converter converts: it finds its module from its own folder.
if(EXPECT_CONVERT)
    execute_process(COMMAND "${PREFIX}/${BINDIR}/vellomar-convert" -q -t A -o "${PREFIX}/installed-run.bin"
        RESULT_VARIABLE result ERROR_VARIABLE errors)
    if(NOT result EQUAL 0 OR NOT EXISTS "${PREFIX}/installed-run.bin")
        message(FATAL_ERROR "the installed converter does not convert (${result}): ${errors}")
    endif()
    file(REMOVE "${PREFIX}/installed-run.bin" "${PREFIX}/installed-runw.bin")
endif()

# The launcher entry starts the installed program and names the installed icon.
file(STRINGS "${PREFIX}/${DATADIR}/applications/${app_id}.desktop" entry)
foreach(line "[Desktop Entry]" "Type=Application" "Name=Vellomar" "Exec=vellomar %f" "Icon=${app_id}"
        "Terminal=false")
    if(NOT line IN_LIST entry)
        message(FATAL_ERROR "the launcher entry lacks the line \"${line}\"")
    endif()
endforeach()
file(READ "${PREFIX}/${DATADIR}/icons/hicolor/scalable/apps/${app_id}.svg" icon)
if(NOT icon MATCHES "<svg ")
    message(FATAL_ERROR "the icon is no SVG picture")
endif()
