// A link to a diagram finds the running copy that shows that very file, not another
// file of the same name.
#include <QDir>

#include "EditorTestSupport.h"
#include "editor/RunningCopies.h"

namespace vellumix {
namespace {

using RunningCopies = EditorTest;

TEST_F(RunningCopies, ALinkBringsForwardOnlyTheCopyShowingThatFile) {
    const std::string mine = WriteDiagram("a/plan.vlm");
    const std::string other = WriteDiagram("b/plan.vlm");
    TMainForm& form = Start({mine});
    // The same file, however the link names it: this window answers, nothing opens.
    form.FollowLink("plan.vlm");
    form.FollowLink("../a/plan.vlm");
    EXPECT_TRUE(Desktop.Urls.empty());
    // Another file of the same name is opened by the desktop.
    form.FollowLink("../b/plan.vlm");
    ASSERT_EQ(Desktop.Urls.size(), 1u);
    EXPECT_EQ(Desktop.Urls[0], QUrl::fromLocalFile(QString::fromStdString(other)).toString().toStdString());
    EXPECT_TRUE(TRunningCopies::Activate(mine));
    EXPECT_FALSE(TRunningCopies::Activate(other));
}

}  // namespace
}  // namespace vellumix
