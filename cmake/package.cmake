# The Debian package, made by CPack from the install rules of cmake/install.cmake (`make package`
# configures a tree of its own for it, with the prefix /usr and Debian's build flags).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quorbel)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Quorbel developers")
set(CPACK_PACKAGE_CONTACT "The Quorbel developers <quorbel@users.noreply.github.com>")
set(CPACK_PACKAGE_HOMEPAGE_URL ${QUORBEL_HOMEPAGE})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION math)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The synopsis, then the long description; CPack indents each of its lines by one space.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "desktop calculator for integers of unbounded size
Quorbel's window holds three number fields, first number, second number and
result, each read and written in its own radix (hexadecimal, decimal or
binary) with the number's bit length in the field's frame. It adds,
subtracts, multiplies, divides, takes remainders and combines numbers bit by
bit, shifts them, tests them for primality and draws random numbers and
primes of a chosen size. The arithmetic is done by GMP.")
# The libraries from shlibdeps; the fonts that the platform layer substitutes for the Windows fonts
# of the program's dialogs are found at run time, so no library names them.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core, fonts-liberation")

include(CPack)
