# The editor's images and font by file name: what every deliverable carries.
set(HALVORINE_RESOURCE_IMAGES
  Background.png AttnMeter.png PeakMeter.png BlueLED.png SmallBtn.png SmallRedBtn.png
  Knob.png BDKnob.png BDKnob1020.png RevKnob.png Btn.png Slider.png SliderBkg.png ABBtn.png
  CACHE INTERNAL "Image file names")
set(HALVORINE_FONT_FILE Poppins-Medium.ttf CACHE INTERNAL "Font file name")
set(HALVORINE_FONT_LICENSE Poppins-OFL.txt CACHE INTERNAL "Font licence file name")
set(HALVORINE_FONT_SHA256 8d909883de81344e0fbcfef30e931872e92d9aeecdf85b6dcf6e0b28c078e98e)
# The language the Windows deliverables' resources are compiled under and
# looked up in: British English.
set(HALVORINE_RESOURCE_LANGUAGE 2057 CACHE INTERNAL "Windows language identifier of the resources")
