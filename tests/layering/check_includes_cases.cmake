# Runs check_includes.cmake on small trees, one per case, with the program's
# own floors, and compares what it says.
#
#   cmake -DCHECK=<check_includes.cmake> -DWORK=<scratch dir> -DFLOORS=... -DABOVE_<folder>=... -P check_includes_cases.cmake
cmake_minimum_required(VERSION 3.25)

set(floor_args -DFLOORS=${FLOORS})
string(REPLACE "," ";" floors "${FLOORS}")
foreach(floor IN LISTS floors)
  list(APPEND floor_args -DABOVE_${floor}=${ABOVE_${floor}})
endforeach()

set(failed 0)
# case(NAME FILE PATH LINES... EXPECT regex|ok): a tree holding one file PATH
# (under src/) with the given lines, plus the files those lines name.
function(case name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "FILE;EXPECT" "LINES")
  set(src "${WORK}/${name}/src")
  file(REMOVE_RECURSE "${WORK}/${name}")
  foreach(present controller/windowkrv.h krn/krnchain.h app/windowmain.h link/messages.h ui/texts.h
                  controller/krvmessage.h)
    file(WRITE "${src}/${present}" "#pragma once\n")
  endforeach()
  list(JOIN arg_LINES "\n" text)
  file(WRITE "${src}/${arg_FILE}" "// ${name}\n${text}\n")
  execute_process(COMMAND ${CMAKE_COMMAND} -DSRC=${src} ${floor_args} -P ${CHECK}
                  RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(arg_EXPECT STREQUAL "ok")
    set(good FALSE)
    if(result EQUAL 0)
      set(good TRUE)
    endif()
  else()
    set(good FALSE)
    if(NOT result EQUAL 0 AND out MATCHES "${arg_EXPECT}")
      set(good TRUE)
    endif()
  endif()
  if(NOT good)
    message("case ${name}: expected ${arg_EXPECT}, the check exited ${result} saying:\n${out}")
    set(failed 1 PARENT_SCOPE)
  endif()
endfunction()

# Up a floor, sideways, from the ground floor, by every spelling.
case(controller_includes_app FILE controller/a.cpp LINES "#include \"app/windowmain.h\""
     EXPECT "src/controller/a.cpp:2: #include \"app/windowmain.h\": controller/ does not stand above app/")
case(krn_includes_controller FILE krn/a.h LINES "#pragma once" "#include \"controller/windowkrv.h\""
     EXPECT "src/krn/a.h:3: ")
case(controller_includes_krn FILE controller/a.cpp LINES "#include \"krn/krnchain.h\""
     EXPECT "src/controller/a.cpp:2: ")
case(link_includes_ui FILE link/a.cpp LINES "#include \"ui/texts.h\"" EXPECT "src/link/a.cpp:2: ")
case(ui_includes_link FILE ui/a.cpp LINES "#include \"link/messages.h\"" EXPECT "src/ui/a.cpp:2: ")
case(ui_includes_controller FILE ui/a.h LINES "#include \"controller/krvmessage.h\"" EXPECT "src/ui/a.h:2: ")
case(link_includes_app FILE link/a.cpp LINES "#include \"link/messages.h\"" "#include \"app/windowmain.h\""
     EXPECT "src/link/a.cpp:3: ")
case(relative_path FILE controller/a.cpp LINES "#include \"../app/windowmain.h\"" EXPECT "src/controller/a.cpp:2: ")
case(angle_brackets FILE controller/a.cpp LINES "#include <app/windowmain.h>" EXPECT "src/controller/a.cpp:2: ")
case(spaced_directive FILE krn/a.cpp LINES "  #  include \"controller/windowkrv.h\"" EXPECT "src/krn/a.cpp:2: ")
case(header_not_written_yet FILE controller/a.cpp LINES "#include \"app/later.h\"" EXPECT "src/controller/a.cpp:2: ")
case(folder_on_no_floor FILE extra/a.cpp LINES "#include \"link/messages.h\"" EXPECT "src/extra/ stands on no floor")
# Down and level, the program's own start, and what is no include.
case(app_includes_every_floor FILE app/a.cpp
     LINES "#include \"controller/windowkrv.h\"" "#include \"krn/krnchain.h\"" "#include \"link/messages.h\""
           "#include \"ui/texts.h\"" "#include \"windowmain.h\"" "#include <QWidget>"
     EXPECT ok)
case(controller_includes_below FILE controller/a.cpp
     LINES "#include \"link/messages.h\"" "#include \"ui/texts.h\"" "#include \"windowkrv.h\"" EXPECT ok)
case(main_includes_anything FILE main.cpp LINES "#include \"app/windowmain.h\"" "#include \"link/messages.h\"" EXPECT ok)
case(comment_is_no_include FILE controller/a.cpp LINES "// #include \"app/windowmain.h\"" EXPECT ok)

if(failed)
  message(FATAL_ERROR "the include check got a case wrong")
endif()
