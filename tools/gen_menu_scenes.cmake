# The five main-menu pictures: views over moons made by the game's own terrain
# generator, textured from the built block atlas under the built sky.
set(SKY_FACES_READ right left top bottom front back)
list(TRANSFORM SKY_FACES_READ REPLACE "(.+)" "skybox/skybox_\\1.png")
add_image_generator(gen_menu_scenes
  OUTPUTS main_menu_1.png main_menu_2.png main_menu_3.png main_menu_4.png main_menu_5.png
  LIBRARIES dustreach_core
  INPUTS texture_atlas.png ${SKY_FACES_READ}
  COMMENT "Rendering the main menu scenes")
