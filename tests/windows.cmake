# The Windows build's tests: the suites that touch the operating system
# (settings and their trust, the support log, the workstation's paths and
# services, the clock), cross-built and run under wine by tests/windows/run.sh
# against the same private MariaDB server as the Linux tests.
add_library(ordem_test_support STATIC ${ORDEM_PORTABLE_TEST_SUPPORT})
target_include_directories(ordem_test_support PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(ordem_test_support PUBLIC ordemproducao_core Qt6::Test Qt6::Network)
# Paths of the working copy as wine sees them (drive Z: is the root).
target_compile_definitions(ordem_test_support PUBLIC ORDEM_SOURCE_DIR="${PROJECT_SOURCE_DIR}")

set(ORDEM_WINDOWS_TESTS "")
function(ordem_add_test name)
    add_executable(${name} ${ARGN})
    target_link_libraries(${name} PRIVATE ordem_test_support)
    set(ORDEM_WINDOWS_TESTS ${ORDEM_WINDOWS_TESTS} ${name} PARENT_SCOPE)
endfunction()

ordem_add_test(tst_settings platform/workstation/tst_settings.cpp)
ordem_add_test(tst_supportlog platform/workstation/tst_supportlog.cpp)
ordem_add_test(tst_workstation_services platform/workstation/tst_workstation_services.cpp)
ordem_add_test(tst_windowsworkstation platform/workstation/tst_windowsworkstation.cpp)
# tst_connectiontls relays through POSIX sockets: not yet ported to Winsock.
ordem_add_test(tst_widgets platform/widgets/tst_widgets.cpp)

# The list tests/windows/run.sh runs.
file(GENERATE OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/windows-tests.txt CONTENT "$<JOIN:${ORDEM_WINDOWS_TESTS},\n>\n")
