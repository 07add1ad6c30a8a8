# The script runner needs only the interpreter.
target_link_libraries(qvrlua PRIVATE qvr_lua)
