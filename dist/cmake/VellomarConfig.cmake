# SPDX-FileCopyrightText: 2027 The Vellomar developers
# SPDX-License-Identifier: MIT
# find_package(Vellomar) for a game's build: the imported program Vellomar::convert and the
# function vellomar_add_font, which makes a font's files with vellomar-convert as a custom command.
# The command reads its dependency file (--depfile), so the build runs it again when the alphabet
# file, the palette it names, the text file or the font file changes.
#
#   vellomar_add_font(TARGET <target> ALPHABET <file.xfc> TILES <file.bin>
#                     [OUTPUTS <option> <file> ...] [OPTIONS <argument> ...])
#
# TARGET names a target that the build makes (ALL); TILES is the tile file (-o), beside which the
# converter writes the width file; OUTPUTS are more outputs, each an option of vellomar-convert and
# its file (--widths-asm font_widths.s, --tbl font.tbl, ...); OPTIONS are passed on as they are
# (--trim-area, -d 2, ...). Relative file names count from the current source folder for the
# alphabet file and from the current binary folder for the outputs. The target's property
# VELLOMAR_OUTPUTS lists every file it makes, the width file included.

include_guard(GLOBAL)
cmake_minimum_required(VERSION 3.21)

get_filename_component(_vellomar_prefix "${CMAKE_CURRENT_LIST_DIR}/../../.." ABSOLUTE)
find_program(VELLOMAR_CONVERT_EXECUTABLE vellomar-convert HINTS "${_vellomar_prefix}/bin" NO_DEFAULT_PATH)
find_program(VELLOMAR_CONVERT_EXECUTABLE vellomar-convert)
if(NOT VELLOMAR_CONVERT_EXECUTABLE)
    set(Vellomar_FOUND FALSE)
    set(Vellomar_NOT_FOUND_MESSAGE "vellomar-convert was not found beside ${CMAKE_CURRENT_LIST_FILE}")
    return()
endif()
if(NOT TARGET Vellomar::convert)
    add_executable(Vellomar::convert IMPORTED)
    set_target_properties(Vellomar::convert PROPERTIES IMPORTED_LOCATION "${VELLOMAR_CONVERT_EXECUTABLE}")
endif()

function(vellomar_add_font)
    cmake_parse_arguments(PARSE_ARGV 0 arg "" "TARGET;ALPHABET;TILES" "OUTPUTS;OPTIONS")
    foreach(required TARGET ALPHABET TILES)
        if(NOT arg_${required})
            message(FATAL_ERROR "vellomar_add_font: ${required} is missing")
        endif()
    endforeach()
    list(LENGTH arg_OUTPUTS count)
    math(EXPR odd "${count} % 2")
    if(odd)
        message(FATAL_ERROR "vellomar_add_font: OUTPUTS takes pairs of an option and its file")
    endif()

    get_filename_component(alphabet "${arg_ALPHABET}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
    get_filename_component(tiles "${arg_TILES}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_BINARY_DIR}")
    # The width file's name as vellomar-convert makes it: the tile file's name up to its first dot,
    # then "w", then the extension from its last dot.
    get_filename_component(folder "${tiles}" DIRECTORY)
    get_filename_component(name "${tiles}" NAME)
    string(FIND "${name}" "." first)
    string(FIND "${name}" "." last REVERSE)
    if(first EQUAL -1)
        set(widths "${folder}/${name}w")
    else()
        string(SUBSTRING "${name}" 0 ${first} stem)
        string(SUBSTRING "${name}" ${last} -1 extension)
        set(widths "${folder}/${stem}w${extension}")
    endif()

    set(outputs "${tiles}" "${widths}")
    set(output_arguments "")
    while(arg_OUTPUTS)
        list(POP_FRONT arg_OUTPUTS option file)
        get_filename_component(file "${file}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_BINARY_DIR}")
        list(APPEND outputs "${file}")
        list(APPEND output_arguments "${option}" "${file}")
    endwhile()
    set(depfile "${CMAKE_CURRENT_BINARY_DIR}/${arg_TARGET}.vellomar.d")

    add_custom_command(OUTPUT ${outputs}
        COMMAND Vellomar::convert -q -a "${alphabet}" -o "${tiles}" ${output_arguments} ${arg_OPTIONS}
            --depfile "${depfile}"
        DEPENDS "${alphabet}"
        DEPFILE "${depfile}"
        COMMENT "Converting the font ${arg_ALPHABET}"
        VERBATIM)
    add_custom_target(${arg_TARGET} ALL DEPENDS ${outputs})
    set_target_properties(${arg_TARGET} PROPERTIES VELLOMAR_OUTPUTS "${outputs}")
endfunction()
