# The Python package (bindings/python/tovrin, pure Python) in the packages:
# component python. On Debian the package python3-tovrin puts it where
# Debian's Python policy has public modules, /usr/lib/python3/dist-packages
# (not the multiarch library folder: the modules are the same for every
# architecture); in a Windows zip it is python/tovrin beside bin/, where the
# package finds bin/tovrin.dll itself. EXCLUDE_FROM_ALL: a plain cmake
# --install leaves it out; CPack installs component by component and takes it.
if(WIN32)
  set(TOVRIN_PYTHON_DESTINATION python)
else()
  set(TOVRIN_PYTHON_DESTINATION lib/python3/dist-packages)
endif()
install(DIRECTORY ${PROJECT_SOURCE_DIR}/bindings/python/tovrin
        DESTINATION ${TOVRIN_PYTHON_DESTINATION} COMPONENT python EXCLUDE_FROM_ALL
        FILES_MATCHING PATTERN "*.py" PATTERN "py.typed" PATTERN "__pycache__" EXCLUDE)
if(WIN32)
  # The package's manual beside it; Debian has it in /usr/share/doc/python3-tovrin.
  install(FILES ${PROJECT_SOURCE_DIR}/bindings/python/README.md DESTINATION python
          COMPONENT python EXCLUDE_FROM_ALL)
endif()
