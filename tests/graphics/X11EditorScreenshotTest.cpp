// halvorine-host editor --screenshot on the built VST3 bundle and VST2
// library, under a private Xvfb: the saved picture has the editor's size and
// shows what the plug-in's editor draws when it opens, compared with the same
// editor drawn here off-screen.

#include <cairo.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "IGraphics.h"
#include "IGraphicsResources.h"
#include "PluginBase.h"
#include "TempDir.h"

#include "X11HostFixture.h" // last: it brings Xlib's macros

namespace
{
struct Image
{
  explicit Image(const std::string& path) : surface(cairo_image_surface_create_from_png(path.c_str())) {}
  ~Image() { cairo_surface_destroy(surface); }
  bool Ok() const { return cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS; }
  int W() const { return cairo_image_surface_get_width(surface); }
  int H() const { return cairo_image_surface_get_height(surface); }
  // Premultiplied 0xRRGGBB: what a window without alpha shows.
  uint32_t RGB(int x, int y) const
  {
    const auto* row =
      cairo_image_surface_get_data(surface) + static_cast<size_t>(y) * cairo_image_surface_get_stride(surface);
    return reinterpret_cast<const uint32_t*>(row)[x] & 0xFFFFFFu;
  }
  cairo_surface_t* surface;
};

bool Near(uint32_t a, uint32_t b, int tolerance)
{
  for (int shift : {0, 8, 16})
    if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > tolerance) return false;
  return true;
}

class X11EditorScreenshotTest : public X11HostFixture, public ::testing::WithParamInterface<const char*>
{
protected:
  // The plug-in's editor as it opens, drawn off-screen: the surface its
  // graphics factory makes, with whatever its layout function attaches and
  // every bound control showing its parameter.
  std::string RenderReference()
  {
    IGraphicsResources::AddSearchPath(HALVORINE_RESOURCE_DIR);
    PluginBaseClass* plug = MakePlug(InstanceInfo{});
    IGraphics* g = plug->CreateGraphics();
    EXPECT_NE(g, nullptr);
    for (int i = 0; i < plug->NParams(); ++i)
      plug->SendParameterValueFromDelegate(i, plug->GetParam(i)->GetNormalized(), true);
    const std::string path = mTemp.File("reference.png");
    EXPECT_TRUE(g && g->DrawToPNG(path.c_str()));
    plug->DestroyGraphics();
    plug->release();
    return path;
  }

  TempDir mTemp;
};
} // namespace

TEST_P(X11EditorScreenshotTest, ScreenshotHasTheEditorsSizeAndPicture)
{
  ASSERT_FALSE(mTemp.Path().empty());
  const std::string shot = mTemp.File("shot.png");
  const int rc = x11test::RunWhilePumping(
    {HALVORINE_HOST, "editor", GetParam(), "--screenshot", shot, "--after", "400"}, [] {}, 60000);
  ASSERT_EQ(rc, 0);
  const Image image(shot);
  ASSERT_TRUE(image.Ok());
  EXPECT_EQ(image.W(), 700);
  EXPECT_EQ(image.H(), 470);

  const std::string refPath = RenderReference();
  const Image reference(refPath);
  ASSERT_TRUE(reference.Ok());
  ASSERT_EQ(reference.W(), image.W());
  ASSERT_EQ(reference.H(), image.H());
  int differing = 0;
  for (int y = 3; y < image.H(); y += 11)
    for (int x = 3; x < image.W(); x += 11) differing += !Near(image.RGB(x, y), reference.RGB(x, y), 2);
  EXPECT_EQ(differing, 0);
}

// Wrong command lines and an unusable display or file end with the documented
// exit codes (2: usage, 1: failure) and leave no picture behind.
TEST(X11EditorCommand, BadUseFailsCleanly)
{
  x11test::X11TestServer server;
  ASSERT_TRUE(server.Ok());
  const TempDir temp;
  ASSERT_FALSE(temp.Path().empty());
  const std::string shot = temp.File("bad.png");
  struct Case
  {
    std::vector<std::string> args;
    bool display;
    int code;
  };
  const Case cases[] = {
    {{"editor"}, true, 2},
    {{"editor", HALVORINE_VST3_BUNDLE, "--after", "soon"}, true, 2},
    {{"editor", HALVORINE_VST3_BUNDLE, "extra"}, true, 2},
    {{"editor", "/nonexistent/Halvorine.vst3", "--screenshot", shot}, true, 1},
    {{"editor", HALVORINE_VST3_BUNDLE, "--screenshot", "/nonexistent/dir/shot.png", "--after", "50"}, true, 1},
    {{"editor", HALVORINE_VST2_LIBRARY, "--screenshot", shot}, false, 1},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.args.size() > 1 ? c.args[1] + " " + std::to_string(c.args.size()) : "no plug-in");
    std::vector<std::string> argv{HALVORINE_HOST};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    if (!c.display) unsetenv("DISPLAY");
    const int rc = x11test::RunWhilePumping(
      argv, [] {}, 60000);
    setenv("DISPLAY", server.Display().c_str(), 1);
    EXPECT_EQ(rc, c.code);
    EXPECT_NE(access(shot.c_str(), F_OK), 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Deliverables, X11EditorScreenshotTest,
                         ::testing::Values(HALVORINE_VST3_BUNDLE, HALVORINE_VST2_LIBRARY),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                           return std::string(info.index == 0 ? "VST3" : "VST2");
                         });
