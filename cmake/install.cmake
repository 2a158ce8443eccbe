# Installing both programs with their man pages, and the Debian package.
include(GNUInstallDirs)

install(TARGETS lexidor lexidor-dict RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES man/lexidor.1 man/lexidor-dict.1
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME lexidor)
set(CPACK_PACKAGE_VENDOR "Lexidor developers")
set(CPACK_PACKAGE_CONTACT "Lexidor developers <dev@lexidor.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "keyboard-driven editor for the user words of a spelling dictionary")
set(CPACK_PACKAGE_DESCRIPTION
    "Lexidor shows the user words of a TAVIN.DIC dictionary in a full-screen\n\
terminal list, lets you add, load, move, delete and write words, and saves\n\
the list back safely. lexidor-dict builds, checks, edits and spell-checks\n\
dictionaries from the command line.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION text)
# dpkg-shlibdeps reads the libraries the programs link (ncursesw, tinfo,
# the C++ run time) and names their packages as the runtime dependencies.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
include(CPack)
