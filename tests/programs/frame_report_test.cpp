// The programs hand their trace columns and start-up phases to the driver
// through two window properties. They are set only while a report is on
// (VELMORA_TRACE or VELMORA_TIMING), the phases go once the first frame is
// presented, and nothing is left on the window before it is destroyed.
#include "frame_report.h"
#include "test_env.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string report_state() { return "state"; }

struct ReportWindow {
  HWND window = nullptr;
  ReportWindow() {
    vlmr_test::use_test_platform();
    if (!vlmr_test::register_test_class("FrameReportTest", DefWindowProcA)) return;
    window = CreateWindowExA(0, "FrameReportTest", "report", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100,
                             nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
  }
  ~ReportWindow() {
    if (window != nullptr) DestroyWindow(window);
  }
  bool has(const char* property) const { return GetPropA(window, property) != nullptr; }
};

TEST(FrameReport, PropertiesOnlyWhileAReportIsOnAndGoneBeforeTheWindow) {
  struct Case {
    const char* trace;
    const char* timing;
    bool on;
  };
  for (const Case& c : {Case{"", "", false}, Case{"trace.txt", "", true},
                        Case{"", "timing.txt", true}}) {
    SCOPED_TRACE(std::string("VELMORA_TRACE=") + c.trace + " VELMORA_TIMING=" + c.timing);
    // Read when the report is made; the driver's own report was set up at
    // start-up and writes nothing for these.
    vlmr_test::set_env("VELMORA_TRACE", c.trace);
    vlmr_test::set_env("VELMORA_TIMING", c.timing);
    ReportWindow w;
    ASSERT_NE(w.window, nullptr);
    skeleton::FrameReport report;
    vlmr_test::set_env("VELMORA_TRACE", "");
    vlmr_test::set_env("VELMORA_TIMING", "");
    report.attach(w.window, &report_state);
    report.frame_drawn();
    EXPECT_EQ(w.has("VelmoraTraceColumns"), c.on);
    EXPECT_EQ(w.has("VelmoraStartUpMarks"), c.on);
    report.frame_presented();
    EXPECT_EQ(w.has("VelmoraTraceColumns"), c.on);
    EXPECT_FALSE(w.has("VelmoraStartUpMarks"));
    report.frame_drawn();  // later frames hand nothing over again
    EXPECT_FALSE(w.has("VelmoraStartUpMarks"));
    report.detach();
    EXPECT_FALSE(w.has("VelmoraTraceColumns"));
    EXPECT_FALSE(w.has("VelmoraStartUpMarks"));
  }
}

}  // namespace
