# What the Windows programs need beside them, in bin/ of the build and in the installed tree: Qt's
# DLLs (LGPL: shipped as libraries a user can replace), the platform plugins (the Windows desktop, and
# offscreen for the tests and for printing without a window), the style, the compiler's runtime DLLs,
# and the DejaVu Sans fonts (fonts-dejavu-core), which the program loads itself: the printed layouts
# are drawn in them, and they stand in where the system has no sans font the windows could use.
set(FOLKRIN_FONT_SOURCE /usr/share/fonts/truetype/dejavu CACHE PATH "the DejaVu fonts' folder")

set(_qt ${FOLKRIN_WINDOWS_QT})
set(_dlls Qt6Core.dll Qt6Gui.dll Qt6Widgets.dll Qt6PrintSupport.dll libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll)
set(_plugins platforms/qwindows.dll platforms/qoffscreen.dll styles/qwindowsvistastyle.dll)
set(_fonts DejaVuSans.ttf DejaVuSans-Bold.ttf)
set(_bin ${CMAKE_RUNTIME_OUTPUT_DIRECTORY})

set(_copies)
foreach(_f ${_dlls} Qt6Test.dll)
  list(APPEND _copies ${_qt}/bin/${_f} ${_bin}/${_f})
endforeach()
foreach(_f ${_plugins})
  list(APPEND _copies ${_qt}/plugins/${_f} ${_bin}/${_f})
endforeach()
foreach(_f ${_fonts})
  list(APPEND _copies ${FOLKRIN_FONT_SOURCE}/${_f} ${_bin}/fonts/${_f})
endforeach()

set(_outputs)
set(_commands)
while(_copies)
  list(POP_FRONT _copies _from _to)
  if(NOT EXISTS ${_from})
    message(FATAL_ERROR "${_from} is missing (scripts/windows-qt builds Qt; scripts/bootstrap installs the fonts)")
  endif()
  get_filename_component(_dir ${_to} DIRECTORY)
  list(APPEND _outputs ${_to})
  list(APPEND _commands COMMAND ${CMAKE_COMMAND} -E make_directory ${_dir} COMMAND ${CMAKE_COMMAND} -E copy_if_different ${_from} ${_to})
endwhile()
add_custom_command(OUTPUT ${_outputs} ${_commands} COMMENT "The DLLs, plugins and fonts beside the programs in ${_bin}")
add_custom_target(folkrin_windows_runtime ALL DEPENDS ${_outputs})

# The installed tree: the programs in bin/ with all of it beside them.
foreach(_f ${_dlls})
  install(FILES ${_qt}/bin/${_f} DESTINATION ${CMAKE_INSTALL_BINDIR})
endforeach()
foreach(_f ${_plugins})
  get_filename_component(_dir ${_f} DIRECTORY)
  install(FILES ${_qt}/plugins/${_f} DESTINATION ${CMAKE_INSTALL_BINDIR}/${_dir})
endforeach()
foreach(_f ${_fonts})
  install(FILES ${FOLKRIN_FONT_SOURCE}/${_f} DESTINATION ${CMAKE_INSTALL_BINDIR}/fonts)
endforeach()
