#pragma once

// The Content page of the preferences window: the sites the browser never
// opens (an address that holds one of them, in any case, is cancelled),
// each with an optional password that protects it from removal. The list
// shows the sites only; the passwords stay beside its rows. Saving replaces
// the browser's list and its data file with its recorded length.

class PreferencesForm;

void CaptionContentPage(PreferencesForm& f);
void WireContentPage(PreferencesForm& f);

// The list filled from the stored list, read at each opening; the
// browser's list (FilterList) follows it. When the stored list cannot be
// read, from the browser's list.
void LoadContentList(PreferencesForm& f);
// Add: the site of the first box, protected by the password box when "Protect
// with password" is ticked. A blank site only enables Apply; a site already
// listed (in any case) is refused (MESSAGE 9008); a "|" is refused.
void AddContentItem(PreferencesForm& f);
// Remove: the chosen entry, a protected one only with its password (blanks
// around it and letter case do not count; MESSAGE 9009 without one, 9010
// for a wrong one).
void RemoveContentItem(PreferencesForm& f);
// The page's share of saving: the browser's list, the data file and its
// code, only when the list differs from the one loaded or last saved. The
// user's additions and removals are applied to the list stored now, so
// entries another window saved meanwhile stay; the page then shows the
// list saved. False when it could not be saved (the user was told).
bool SaveContentList(PreferencesForm& f);
// Remove (the button and its caption) on or off.
void SetRemoveEnabled(PreferencesForm& f, bool flag);

// A click on a row (1-based): the removal password is asked for only for a
// protected entry.
void Content_ListView_ItemClick(PreferencesForm& f, int index);
