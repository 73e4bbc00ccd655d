#pragma once

namespace stand_in {

struct Runtime;

// A program that cannot go on may say why in a message box (a dialog of class
// "#32770"). Once one of this process shows, its title and text go to the log and it
// is answered with OK, as a user would: the run need not wait for a click.
void answerMessageBox(Runtime& runtime);

}  // namespace stand_in
