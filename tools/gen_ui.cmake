# The interface art and the title logo, drawn by our own generator at build time.
set(UI_IMAGES
  ui_button_1 ui_button_2 ui_button_3 ui_button_4 ui_menu_bg ui_toggle_unchecked ui_toggle_checked
  ui_slider_bg ui_slider_level ui_slider_bg_middle ui_slider_level_middle ui_slider_bg_right
  ui_slider_level_left ui_slider_handle ui_slider_handle_held ui_textbox creative_toggled
  creative_untoggled explore_toggled explore_untoggled crosshair hotbar_base inventory_base
  inventory_select health_bar jetpack_bar_bg jetpack_bar ui_black)
list(TRANSFORM UI_IMAGES REPLACE "(.+)" "ui/\\1.png")
add_image_generator(gen_ui OUTPUTS dustreach.png ${UI_IMAGES} LIBRARIES Threads::Threads
  COMMENT "Drawing the interface art and the title logo")
# The slot and bar layout is the interface's own table.
target_include_directories(gen_ui PRIVATE ${CMAKE_SOURCE_DIR}/src/ui)
