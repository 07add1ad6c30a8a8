/*
 * Builds a hidden sprite and the animator that moves it from a table in a Lua file, one function
 * for a picture and one for text. Each runs the file in a script of its own that ends with the
 * call, and hands both objects back through the reference parameters. The animator is given a
 * plain pointer to the animated sprite, so the caller should let go of the animator first. They
 * differ on failure: the picture function still delivers a sprite, the text function leaves both
 * parameters untouched.
 */
#include "game/core/drawing/AnimationHelpers.h"

#include "base/TString.h"
#include "fs/TFile.h"
#include "game/core/drawing/TextSprite.h"
#include "game/core/tweening/AnimatedTSprite.h"
#include "game/core/tweening/Animator.h"
#include "game/core/tweening/KeyframeSequence.h"
#include "game/core/tweening/ScriptTables.h"
#include "graphics/TSprite.h"
#include "graphics/TTexture.h"
#include "script/TLuaObjectWrapper.h"
#include "script/TScript.h"

namespace QVR::Core {

using Tweening::AnimatedTSprite;
using Tweening::Animator;

namespace {

// Text sprites placed by their left edge, the box following one line.
constexpr int kFitLeft = TextSprite::kFitLeft;

void PlaceAt(TSprite& sprite, float x, float y) { sprite.params.SetPosition(TVec2(x, y)); }

}  // namespace

void CreateAnimatorFromScript(std::unique_ptr<Animator>& animator, std::unique_ptr<AnimatedTSprite>& sprite,
                              const TString& file, const TString& table, const std::shared_ptr<TTexture>& texture,
                              float x, float y) {
    std::shared_ptr<TSprite> picture = TSprite::Create(0, texture);
    PlaceAt(*picture, x, y);
    picture->SetVisible(false);
    sprite = std::make_unique<AnimatedTSprite>(picture);

    // A missing file still gives a pair, the animator having an empty keyframe sequence. A file
    // that lacks the table leaves the animator as it was passed in, so callers must test it.
    if (!TFile::Exists(file)) {
        animator = std::make_unique<Animator>(std::make_unique<Tweening::KeyframeSequence>(), sprite.get());
        return;
    }
    // The handle goes before the state it points into.
    TScript script;
    script.RunScript(file);
    std::unique_ptr<TLuaTable> description(script.GetGlobalTable(table));
    if (description) animator = std::make_unique<Animator>(description.get(), sprite.get());
}

void CreateAnimatedTextSprite(std::unique_ptr<Animator>& animator, std::unique_ptr<AnimatedTSprite>& sprite,
                              const TString& file, const TString& table, float x, float y) {
    if (!TFile::Exists(file)) return;
    // Declared ahead of the table handles, so it is destroyed after them.
    TScript script;
    script.RunScript(file);
    std::unique_ptr<TLuaTable> description(script.GetGlobalTable(table));
    if (!description) return;

    std::shared_ptr<TextSprite> text;
    // The font table's name is derived from the animation's: "Score" looks for "ScoreFont".
    std::unique_ptr<TLuaTable> font(script.GetGlobalTable(table + "Font"));
    if (font) {
        text = TextSprite::Create(0, 120, 20, 0, font->GetString("font"));
        text->SetSizingMode(kFitLeft);
        text->SetFontSize(Tweening::TruncateToInt(font->GetNumber("size", 0)));
        // A channel missing from the table counts as 1; without the table no colour is set.
        if (std::unique_ptr<TLuaTable> colour{font->GetTable("color")})
            text->SetColor(TVec4(static_cast<float>(colour->GetNumber("R", 1)),
                                 static_cast<float>(colour->GetNumber("G", 1)),
                                 static_cast<float>(colour->GetNumber("B", 1)),
                                 static_cast<float>(colour->GetNumber("A", 1))));
    } else {
        // No font table: an empty font name and size 16 stand in.
        text = TextSprite::Create(0, 50, 20, 0, TString());
        text->SetSizingMode(kFitLeft);
        text->SetFontSize(16);
    }
    text->Render();
    text->SetVisible(false);
    text->SetText(TString::Format("%.2f", 0.0));
    PlaceAt(*text, x, y);

    sprite = std::make_unique<AnimatedTSprite>(text);
    animator = std::make_unique<Animator>(description.get(), sprite.get());
}

}  // namespace QVR::Core
