/*
 * Damages one entry of a small pod archive and checks that the audit reports it in the kit's
 * windows and not on standard output. The script is empty, so the windows have to close without an
 * answer, and the frames shown prove that they were drawn.
 */
#include "shape/podreport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/base/podaudit.h"
#include "kitfixture.h"
#include "tools/lib/files.h"
#include "tools/lib/podwriter.h"

using kittest::KitTest;

namespace {

std::vector<uint8_t> bytesOf(const std::string& s) { return {s.begin(), s.end()}; }

using PodReport = KitTest;

TEST_F(PodReport, FailedEntriesGoToThePickListInsteadOfTheLog) {
  std::string path = work->path() + "/data.pod";
  ASSERT_TRUE(tools::writePod(path, tools::PodLayout::Pod2,
                              {{"art\\a.tex", bytesOf("first file's data"), 1000},
                               {"art\\b.tex", bytesOf("second file, a little longer"), 2000}}));
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(tools::readFile(path, bytes));
  std::string second = "second file";
  auto at = std::search(bytes.begin(), bytes.end(), second.begin(), second.end());
  // Byte 3 of "second file" is the 'o', which becomes 'O' (0x6F to 0x4F). The length stays the
  // same, so just the contents disagree with the archive's records.
  bytes[size_t(at - bytes.begin()) + 3] ^= 0x20;
  ASSERT_TRUE(tools::writeFile(path, bytes.data(), bytes.size()));

  installPodAuditReport();
  testing::internal::CaptureStdout();
  EXPECT_FALSE(verifyPodFile(path.c_str()));
  std::string log = testing::internal::GetCapturedStdout();
  // The report hook is not part of the fixture, so the test removes it itself, before the checks,
  // or it would stay installed for later tests.
  setPodAuditReport(nullptr);
  EXPECT_EQ(log.find("!!!CRC CHECK FAILED!!"), std::string::npos) << log;
  EXPECT_GE(framesShown(), 3) << "the progress window's frames and the list's";
  EXPECT_EQ(CEditorTools::windowDepth(), 0);
}

}  // namespace
