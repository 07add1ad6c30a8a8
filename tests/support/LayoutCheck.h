#pragma once
// The layout check: walks the windows a player sees and names what does not
// fit. A window draws only inside its parent (the tree clips it), a text only
// inside its box and a picture only inside the window that draws it, so
// each of these is a fault the player meets as a cut word, half a button or
// a sliced picture:
// - a shown window that lies (partly) outside its parent;
// - a laid-out text that runs past its window or its text box (engine texts,
//   framework texts and button labels, and the text sprites an activity
//   draws on its layers: CheckEntityTexts);
// - a text or button that straddles the edge of a picture it stands on (a
//   panel drawn as a sibling under it);
// - with Options::overlaps, a button that lies on another shown button or
//   text of its parent (a press meant for one reaches the other, or a label
//   hides under it);
// - a picture of a framework button or bitmap larger than its window;
// - a text that shows the string table's missing-label mark;
// - a text or button in a corner kept clear for something drawn over every
//   screen (the watermark).
// A fault reads "<window path>: <what>", the path naming each window from the
// walk's root ("[TImage]" for one without a name).

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "game/core/drawing/TextSprite.h"
#include "game/core/entities/Entity.h"
#include "game/core/widgets/QvrBitmap.h"
#include "game/core/widgets/QvrButton.h"
#include "game/core/widgets/QvrText.h"
#include "graphics/TAnimatedSprite.h"
#include "graphics/TSprite.h"
#include "graphics/TTexture.h"
#include "gui/TImage.h"
#include "gui/TText.h"
#include "gui/TWidgetRoles.h"
#include "gui/TWindow.h"
#include "text/TTextGraphic.h"

namespace layoutcheck {

// The string table's stand-in for a label it lacks.
constexpr const char* kMissingMark = "#####";

struct Options {
    // Windows that run past their parent's edges on purpose (the level
    // selector's map scrolls inside the screen, its minigames' bar slides in
    // from the left).
    std::vector<std::string> overhang;
    // In screen coordinates; empty: none.
    TRect keepClear{0, 0, 0, 0};
    // Buttons checked against the buttons and texts beside them (off where
    // pictures with clear corners stand closer than their boxes, as the
    // map's sublevel buttons do).
    bool overlaps = false;
};

namespace detail {

inline std::string NameOf(const TWindow* w) {
    if (!w->Name().IsEmpty()) return w->Name().CStr();
    return std::string("[") + w->GetClassName() + "]";
}

inline std::string Quote(const TString& text) {
    std::string s = text.CStr();
    if (s.size() > 60) s = s.substr(0, 57) + "...";
    return "\"" + s + "\"";
}

inline std::string Box(const TRect& r) {
    return std::to_string(r.left) + ".." + std::to_string(r.right) + " x " + std::to_string(r.top) + ".." +
           std::to_string(r.bottom);
}

inline bool Inside(const TRect& inner, const TRect& outer) {
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

inline bool Empty(const TRect& r) { return r.right <= r.left || r.bottom <= r.top; }

// `area` in the window's own coordinates, on the screen.
inline TRect OnScreen(const TWindow& w, const TRect& area) {
    const TPoint origin = w.ClientToScreen(TPoint{0, 0});
    return TRect(area.left + origin.x, area.top + origin.y, area.right + origin.x, area.bottom + origin.y);
}

// The rectangle the shown part of a sprite tree covers, in the coordinates
// of the sprite's parent; hidden and fully transparent sprites draw nothing.
inline void ShownBounds(TSprite& sprite, const TDrawParams& parent, TRect* out, bool* any) {
    if (!sprite.IsVisible() || sprite.params.alpha <= 0.0f) return;
    if (sprite.GetTexture()) {
        const TRect own = sprite.GetBounds(parent, 0);
        *out = *any ? TRect::Union(*out, own) : own;
        *any = true;
    }
    const TDrawParams combined = TDrawParams::Concatenate(sprite.params, parent);
    for (const std::shared_ptr<TSprite>& child : sprite.GetChildren()) ShownBounds(*child, combined, out, any);
}

// A text sprite's whole text inside its box: the text area and the margin
// round it, which the sprite's picture holds too (a glyph's bearing may
// reach into it). A line past the box is cut where the sprite's picture
// ends.
inline void CheckTextSprite(QVR::Core::TextSprite& sprite, const TString& fullText, const std::string& path,
                            const char* role, std::vector<std::string>* faults) {
    if (!sprite.IsVisible() || fullText.IsEmpty()) return;
    const TString shown = sprite.GetText();
    if (shown != fullText) sprite.SetText(fullText);
    sprite.Render();
    if (fullText.Find(kMissingMark) >= 0)
        faults->push_back(path + ": shows " + Quote(fullText) + ": a label the string table lacks");
    const TTextGraphic& graphic = sprite.GetTextGraphic();
    TRect lines;
    graphic.GetLineBounds(lines, 1.0f);
    const int m = QVR::Core::TextSprite::kMargin;
    const TRect box(-m, -m, sprite.GetBoxWidth() - m, sprite.GetBoxHeight() - m);
    if (!Inside(lines, box))
        faults->push_back(path + ": " + role + " " + Quote(fullText) + " needs " + Box(lines) + ", its box holds " +
                          Box(box));
    if (shown != fullText) {
        sprite.SetText(shown);
        sprite.Render();
    }
}

// The text sprites in a shown sprite tree.
inline void CheckSpriteTexts(TSprite& sprite, const std::string& path, std::vector<std::string>* faults) {
    if (!sprite.IsVisible() || sprite.params.alpha <= 0.0f) return;
    if (sprite.IsKindOf(QVR::Core::TextSprite::ClassId())) {
        auto& text = static_cast<QVR::Core::TextSprite&>(sprite);
        CheckTextSprite(text, text.GetText(), path, "text", faults);
    }
    for (const std::shared_ptr<TSprite>& child : sprite.GetChildren()) CheckSpriteTexts(*child, path, faults);
}

class Walker {
public:
    Walker(const Options& options, std::vector<std::string>* faults) : mOptions(options), mFaults(faults) {}

    void Walk(TWindow* w, const std::string& path) {
        if (!(w->GetFlags() & TWindow::kVisible)) return;
        CheckPlace(w, path);
        CheckOnPicture(w, path);
        CheckOverlaps(w, path);
        CheckContent(w, path);
        for (TWindow* child : w->GetChildren()) Walk(child, path + "/" + NameOf(child));
    }

private:
    void Fault(const std::string& path, const std::string& what) { mFaults->push_back(path + ": " + what); }

    bool Overhangs(const TWindow* w) const {
        return std::find(mOptions.overhang.begin(), mOptions.overhang.end(), w->Name().CStr()) !=
               mOptions.overhang.end();
    }

    // `area` in the window's own coordinates.
    void CheckClear(const TWindow* w, TRect area, const std::string& path, const char* what) {
        if (Empty(mOptions.keepClear) || Empty(area)) return;
        area = OnScreen(*w, area);
        if (!Empty(TRect::Intersect(area, mOptions.keepClear)))
            Fault(path, std::string(what) + " at " + Box(area) + " reaches into the corner kept clear, " +
                            Box(mOptions.keepClear));
    }

    void CheckPlace(TWindow* w, const std::string& path) {
        TWindow* parent = w->GetParent();
        if (!parent || Empty(w->GetRect()) || Overhangs(w)) return;
        if (!Inside(w->GetRect(), parent->GetLocalRect()))
            Fault(path, "lies at " + Box(w->GetRect()) + ", outside its parent of " + std::to_string(parent->Width()) +
                            " x " + std::to_string(parent->Height()));
    }

    // A text that shows something, or a button.
    static bool StandsOnPanels(TWindow* w) {
        if (TButtonRole::Of(w) || QVR::Core::QvrButton::Cast(w)) return true;
        if (w->IsKindOf(&TText::kClass)) {
            const TTextGraphic* graphic = static_cast<TText*>(w)->GetTextGraphic();
            return graphic && !graphic->GetText().IsEmpty();
        }
        if (QVR::Core::QvrText* text = QVR::Core::QvrText::Cast(w)) return !text->GetFullText().IsEmpty();
        return false;
    }

    // The pictures drawn under a window among its siblings (the children
    // list runs from the front to the back).
    void CheckOnPicture(TWindow* w, const std::string& path) {
        TWindow* parent = w->GetParent();
        if (!parent || Empty(w->GetRect()) || !StandsOnPanels(w)) return;
        const std::vector<TWindow*>& siblings = parent->GetChildren();
        const auto self = std::find(siblings.begin(), siblings.end(), w);
        for (auto it = self == siblings.end() ? self : self + 1; it != siblings.end(); ++it) {
            TWindow* picture = *it;
            if (!(picture->GetFlags() & TWindow::kVisible) || !picture->IsKindOf(&TImage::kClass) ||
                Empty(picture->GetRect()))
                continue;
            if (!Empty(TRect::Intersect(w->GetRect(), picture->GetRect())) && !Inside(w->GetRect(), picture->GetRect()))
                Fault(path, "at " + Box(w->GetRect()) + " stands partly off the picture " + NameOf(picture) + " at " +
                                Box(picture->GetRect()));
        }
    }

    static bool IsButton(TWindow* w) { return TButtonRole::Of(w) || QVR::Core::QvrButton::Cast(w); }

    // A button and the shown buttons and texts among its siblings behind
    // it (each pair once: the front one names the fault).
    void CheckOverlaps(TWindow* w, const std::string& path) {
        TWindow* parent = w->GetParent();
        if (!mOptions.overlaps || !parent || Empty(w->GetRect()) || !StandsOnPanels(w)) return;
        const std::vector<TWindow*>& siblings = parent->GetChildren();
        const auto self = std::find(siblings.begin(), siblings.end(), w);
        for (auto it = self == siblings.end() ? self : self + 1; it != siblings.end(); ++it) {
            TWindow* other = *it;
            if (!(other->GetFlags() & TWindow::kVisible) || !StandsOnPanels(other) ||
                (!IsButton(w) && !IsButton(other)))
                continue;
            if (!Empty(TRect::Intersect(w->GetRect(), other->GetRect())))
                Fault(path, "at " + Box(w->GetRect()) + " lies on " + NameOf(other) + " at " + Box(other->GetRect()));
        }
    }

    void CheckMissing(const TString& text, const std::string& path) {
        if (text.Find(kMissingMark) >= 0) Fault(path, "shows " + Quote(text) + ": a label the string table lacks");
    }

    void CheckTextSprite(QVR::Core::TextSprite& sprite, const TString& fullText, const std::string& path,
                         const char* role) {
        detail::CheckTextSprite(sprite, fullText, path, role, mFaults);
    }

    void CheckPicture(TSprite* sprite, const TWindow* w, const std::string& path, const char* role) {
        if (!sprite) return;
        TRect shown;
        bool any = false;
        ShownBounds(*sprite, TDrawParams(), &shown, &any);
        if (any && !Inside(shown, w->GetLocalRect()))
            Fault(path, std::string(role) + " covers " + Box(shown) + ", its window is " + std::to_string(w->Width()) +
                            " x " + std::to_string(w->Height()));
    }

    void CheckContent(TWindow* w, const std::string& path) {
        if (w->IsKindOf(&TText::kClass)) {
            auto* text = static_cast<TText*>(w);
            const TTextGraphic* graphic = text->GetTextGraphic();
            if (!graphic || graphic->GetText().IsEmpty()) return;
            CheckMissing(graphic->GetText(), path);
            TRect lines;
            graphic->GetLineBounds(lines, text->GetLineScale());
            if (!Inside(lines, w->GetLocalRect()))
                Fault(path, "text " + Quote(graphic->GetText()) + " needs " + Box(lines) + ", its window is " +
                                std::to_string(w->Width()) + " x " + std::to_string(w->Height()));
            CheckClear(w, TRect::Intersect(lines, w->GetLocalRect()), path, "its text");
        } else if (QVR::Core::QvrText* text = QVR::Core::QvrText::Cast(w)) {
            std::shared_ptr<QVR::Core::TextSprite> sprite = text->GetSprite();
            if (!sprite) return;
            CheckTextSprite(*sprite, text->GetFullText(), path, "text");
            CheckPicture(sprite.get(), w, path, "the text's picture");
            if (!text->GetFullText().IsEmpty()) CheckClear(w, w->GetLocalRect(), path, "its text");
        } else if (QVR::Core::QvrButton* button = QVR::Core::QvrButton::Cast(w)) {
            if (std::shared_ptr<QVR::Core::TextSprite> label = button->GetLabelSprite())
                CheckTextSprite(*label, label->GetText(), path, "label");
            CheckPicture(button->GetRootSprite().get(), w, path, "the button's picture");
            CheckClear(w, w->GetLocalRect(), path, "the button");
        } else if (w->IsKindOf(&QVR::Core::QvrBitmap::kClass)) {
            CheckPicture(static_cast<QVR::Core::QvrBitmap*>(w)->GetSprite().get(), w, path, "the picture");
        }
    }

    const Options& mOptions;
    std::vector<std::string>* mFaults;
};

}  // namespace detail

namespace detail {

// The drawing parameters a sprite's parents give it; false when one of them
// is hidden.
inline bool ParentParams(TSprite& sprite, TDrawParams* params) {
    std::vector<TSprite*> parents;
    for (TSprite* p = sprite.GetParent(); p; p = p->GetParent()) {
        if (!p->IsVisible()) return false;
        parents.push_back(p);
    }
    *params = TDrawParams();
    for (auto it = parents.rbegin(); it != parents.rend(); ++it)
        *params = TDrawParams::Concatenate((*it)->params, *params);
    return true;
}

}  // namespace detail

// The screen rectangle a sprite's shown tree covers, drawn under its
// parents' transforms; empty when it shows nothing (or a parent is hidden).
inline TRect SpriteScreenBounds(TSprite& sprite) {
    TDrawParams params;
    if (!detail::ParentParams(sprite, &params)) return TRect(0, 0, 0, 0);
    TRect bounds(0, 0, 0, 0);
    bool any = false;
    detail::ShownBounds(sprite, params, &bounds, &any);
    return any ? bounds : TRect(0, 0, 0, 0);
}

// The screen rectangle of a sprite's own picture, without its children;
// empty when it is hidden or has none.
inline TRect PictureScreenBounds(TSprite& sprite) {
    TDrawParams params;
    if (!sprite.IsVisible() || !sprite.GetTexture() || !detail::ParentParams(sprite, &params)) return TRect(0, 0, 0, 0);
    return sprite.GetBounds(params, 0);
}

// The screen rectangle the laid-out lines of a text sprite cover (its box
// is mostly empty around a short text); empty when it shows nothing.
inline TRect TextScreenBounds(QVR::Core::TextSprite& sprite) {
    const TRect picture = SpriteScreenBounds(sprite);
    if (detail::Empty(picture)) return picture;
    sprite.Render();
    TRect lines;
    sprite.GetTextGraphic().GetLineBounds(lines, 1.0f);
    const int m = QVR::Core::TextSprite::kMargin;
    return TRect(picture.left + m + lines.left, picture.top + m + lines.top, picture.left + m + lines.right,
                 picture.top + m + lines.bottom);
}

// Every fault of the shown windows at and below `root`.
inline std::vector<std::string> Check(TWindow* root, const Options& options = {}) {
    std::vector<std::string> faults;
    if (!root) return faults;
    detail::Walker(options, &faults).Walk(root, detail::NameOf(root));
    return faults;
}

// Every fault of the texts drawn by a shown entity tree (an activity's
// layer): each text sprite's lines inside its box.
inline void CheckEntityTexts(QVR::Core::Entity& entity, const std::string& path, std::vector<std::string>* faults) {
    TSprite* sprite = entity.GetSpritePtr();
    if (!sprite || !sprite->IsVisible()) return;
    const std::string name = entity.GetName().IsEmpty() ? std::string("[") + entity.GetClassName() + "]"
                                                        : std::string(entity.GetName().CStr());
    const std::string here = path + "/" + name;
    detail::CheckSpriteTexts(*sprite, here, faults);
    for (unsigned i = 0; i < entity.GetChildCount(); ++i)
        if (QVR::Core::Entity* child = entity.GetChild(i)) CheckEntityTexts(*child, here, faults);
}

// A picture drawn by a shown entity tree (an activity's layer): the
// entity's name (its picture's file for one without a name) and the
// picture's screen rectangle.
struct EntityPicture {
    std::string name;
    TRect area;
};

namespace detail {

inline void SpritePictures(TSprite& sprite, const TDrawParams& parent, const std::string& name,
                           std::vector<EntityPicture>* out) {
    if (!sprite.IsVisible() || sprite.params.alpha <= 0.0f) return;
    if (sprite.GetTexture())
        out->push_back({name.empty() ? std::string(sprite.GetTexture()->GetSourceName().CStr()) : name,
                        sprite.GetBounds(parent, 0)});
    const TDrawParams combined = TDrawParams::Concatenate(sprite.params, parent);
    for (const std::shared_ptr<TSprite>& child : sprite.GetChildren()) SpritePictures(*child, combined, name, out);
}

}  // namespace detail

// Every picture a shown entity tree draws, one by one (not their union: a
// dock holds the boxes drawn on it).
inline void EntityPictures(QVR::Core::Entity& entity, std::vector<EntityPicture>* out) {
    TSprite* sprite = entity.GetSpritePtr();
    if (!sprite || !sprite->IsVisible()) return;
    detail::SpritePictures(*sprite, entity.GetParentWorldTransform(), entity.GetName().CStr(), out);
    for (unsigned i = 0; i < entity.GetChildCount(); ++i)
        if (QVR::Core::Entity* child = entity.GetChild(i)) EntityPictures(*child, out);
}

inline std::string Join(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& line : lines) out += line + "\n";
    return out;
}

}  // namespace layoutcheck
