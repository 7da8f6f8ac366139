#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>

#include "headless_run.h"

namespace rp::test {
namespace {

namespace fs = std::filesystem;

// A catalogue row whose index names another recording stops the app before
// it starts, with one line naming the file and the row.
TEST(PadCatalogueData, ARowNamingAnotherRecordingStopsTheAppWithStatusThree) {
  HeadlessRun run;
  const fs::path data = copy_data_dir(run.folder());
  Json doc;
  {
    std::ifstream in(data / "catalogue.json");
    doc = Json::parse(in);
  }
  doc["pads"][100]["sound"] = doc["pads"][101]["sound"];
  const std::string pad = doc["pads"][100]["pad_type"];
  {
    std::ofstream out(data / "catalogue.json", std::ios::trunc);
    out << doc.dump(1);
  }
  run.data_dir(data).start_screen("room2_sharqy_2").frames(5);
  EXPECT_EQ(run.run(), 3);
  const std::string err = run.stderr_text();
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
  EXPECT_NE(err.find("catalogue.json"), std::string::npos) << err;
  EXPECT_NE(err.find("pads[100]"), std::string::npos) << err;
  EXPECT_NE(err.find(pad), std::string::npos) << err;
  EXPECT_TRUE(run.trace().empty()) << "no frame ran";
}

}  // namespace
}  // namespace rp::test
