/*
 * Only clicks can end a dialog here, and Cancel does so without calling ok().
 */
#include "framework/dialog.h"

void Dialog::command(DialogHost& host, int id, Notification notification) {
    if (notification != Notification::Clicked)
        return;
    if (id == IDOK) {
        if (ok(host))
            host.end(IDOK);
    } else if (id == IDCANCEL) {
        host.end(IDCANCEL);
    }
}
