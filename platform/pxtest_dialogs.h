// pxtest_dialogs.h - test interface of the dialogs: answers for the file,
// colour and dialog boxes, and what each was opened with.
#pragma once
