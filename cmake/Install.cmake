# An installation is one folder, as on Windows: transrep loads CipherHub.dll beside
# itself, the dispatcher and the provider load their modules from there, and every
# binary finds its shared libraries through RPATH $ORIGIN.
include(GNUInstallDirs)
install(TARGETS transrep cryptoproviders pwvault_tool evtrace pwvault cipherhub cryptbridge mespro sslpro
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
  LIBRARY DESTINATION ${CMAKE_INSTALL_BINDIR})
