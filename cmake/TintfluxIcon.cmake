# The application icon, drawn by tintflux-render itself: the pinwheel the viewer shows on its 14th
# key press, which stays legible down to 16 pixels.
set(TINTFLUX_ICON_PRESS 14)

# tintflux_render_icon(<png file> <size> <renderer command>): a rule that draws the icon as a
# <size> x <size> PNG with the renderer (a target name or a path).
function(tintflux_render_icon output size renderer)
  get_filename_component(dir ${output} DIRECTORY)
  set(presses ${dir}/presses-${size})
  # The renderer's name for that press's picture: press-NNN.png
  set(number 00${TINTFLUX_ICON_PRESS})
  string(LENGTH ${number} length)
  math(EXPR start "${length} - 3")
  string(SUBSTRING ${number} ${start} 3 number)
  add_custom_command(OUTPUT ${output}
    COMMAND ${renderer} --format png --size ${size}x${size} --presses ${TINTFLUX_ICON_PRESS} ${presses}
    COMMAND ${CMAKE_COMMAND} -E copy ${presses}/press-${number}.png ${output}
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${presses}
    DEPENDS ${renderer}
    VERBATIM)
endfunction()
