// pxtest_window.h - test interface of the window core: driving messages,
// reading back surfaces, counting GDI objects.
#pragma once
