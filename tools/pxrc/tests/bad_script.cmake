# Runs pxrc on a script with a mistake on line 3 and checks what it says.
file(WRITE ${DIR}/bad.rc "M MENU\nBEGIN\n  MENUITEM \"x\" 1\nEND\n")
file(REMOVE ${DIR}/bad.cpp)
execute_process(COMMAND ${PXRC} ${DIR}/bad.rc ${DIR}/bad.cpp RESULT_VARIABLE rc ERROR_VARIABLE err)
if(rc EQUAL 0 OR NOT err MATCHES "bad.rc:3: error: expected ','" OR EXISTS ${DIR}/bad.cpp)
  message(FATAL_ERROR "pxrc gave ${rc}: ${err}")
endif()
