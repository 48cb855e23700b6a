#pragma once
// Settings arranged for a test through the changes the program itself makes: an edit of the
// options goes back whole, as the graph's and the page's dialogs hand theirs back; an edit of
// the description texts goes in as the description dialog leaves them; methods are stored
// as if quentaro.ini had held them at the start.

#include <string_view>

#include "settings/settings.h"

template <typename Edit> void EditOptions(Settings& settings, Edit edit) {
    OptionsRecord options = settings.options();
    edit(options);
    settings.AdoptOptions(options);
}

template <typename Edit> void EditDescription(Settings& settings, Edit edit) {
    ParameterRecord edited = settings.parameters();
    edit(edited);
    settings.SetDescription(edited);
}

// The working parameters and options stay as they are; the configuration image (the stored
// methods) takes the edit and counts as the one the program started with.
template <typename Edit> void StoreMethods(Settings& settings, Edit edit) {
    ConfigLoad load;
    load.image = settings.config();
    edit(load.image);
    load.parameters = settings.parameters();
    load.options = settings.options();
    settings.AdoptConfiguration(load);
}

// Only the potential's text: the value in use stays as it was.
inline void SetPotentialText(Settings& settings, std::string_view text) {
    FixedText<21> typed;
    typed.set(text);
    settings.SetPotential(typed, settings.potential());
}
