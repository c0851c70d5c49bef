# The creature skins, the first-person arm, drill and pistol, and the slug.
set(SKIN_IMAGES green_mob turret brown_mob blue_mob giraffe astronaut player_arm player_drill player_pistol slug)
list(TRANSFORM SKIN_IMAGES REPLACE "(.+)" "entities/\\1.png")
add_image_generator(gen_skins OUTPUTS ${SKIN_IMAGES} LIBRARIES Threads::Threads
  COMMENT "Painting the creature skins and first-person textures")
