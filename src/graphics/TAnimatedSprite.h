#pragma once
// A sprite whose frames a small program chooses. Each animated sprite owns
// an interpreter state of its own: on first play it gets the animation
// library, functions bound to this sprite and the script of its animated
// texture. Playing an animation runs a script function (usually `DoAnim`) in
// a coroutine that the platform's task list resumes whenever its wait is
// over.
//
// States: idle (no script), loaded (script, no coroutine), playing, paused,
// dead (script dropped by Die). Scripts and coroutines taken out of service
// are kept until no animation code runs any more (the call may come from
// inside the coroutine), then deleted.

#include <memory>

#include "base/TString.h"
#include "graphics/TSprite.h"

class TAnimatedTexture;
class TClock;
class TLuaBindings;
class TScript;
struct lua_State;

class TAnimatedSprite : public TSprite {
public:
    static TClassId ClassId();
    const char* GetClassName() const override { return "TAnimatedSprite"; }
    bool IsKindOf(TClassId id) const override { return id == ClassId() || TSprite::IsKindOf(id); }
    ~TAnimatedSprite() override;

    static std::shared_ptr<TAnimatedSprite> Create(int layer);

    // Starts the script function `name` in a new coroutine (an empty name
    // makes the coroutine but runs nothing). Needs an animated texture the
    // first time.
    void Play(const TString& name);
    void StopAnimation();
    // Drops the script; the next Play makes a new one.
    void Die();
    void Pause(bool pause, int depth);
    bool IsPlaying(int depth);
    bool IsDead(int depth);
    void SetClock(TClock* clock);
    TClock* GetClock() const { return mClock; }

    // -1 = none; values the texture does not have are kept but not shown.
    void SetCurrentFrame(int frame);
    int GetCurrentFrame() const { return mCurrentFrame; }
    std::shared_ptr<TAnimatedTexture> GetAnimatedTexture() const { return mAnimatedTexture; }
    // Replaces the animated texture (not the one drawn); false when it
    // cannot be loaded.
    bool Load(const TString& name, const TString& image, const TString& mask);
    TString GetScript();
    void SetAlpha(float alpha);
    void RemoveSprite();
    // a to b - 1 at random; a when b <= a (as signed numbers).
    unsigned Random(unsigned a, unsigned b);

    void SetTexture(const std::shared_ptr<TTexture>& texture) override;
    void Draw(const TDrawParams& parent, int depth) override;
    TRect GetBounds(const TDrawParams& parent, int depth) override;
    bool HitTest(int x, int y, const TDrawParams& parent, int threshold, int depth) override;

    // The animation library's text, as it runs in every new state.
    static const char* LibraryText();

protected:
    explicit TAnimatedSprite(int layer);

private:
    void CreateScript();
    void StartCoroutine();
    void BindGlobals();
    // The bound form of WaitLuaNextFrame: [milliseconds].
    int WaitLuaNextFrame(lua_State* L);
    void ShowCurrentFrame();

    int mCurrentFrame = 0;
    std::shared_ptr<TAnimatedTexture> mAnimatedTexture;
    TClock* mClock = nullptr;
    TScript* mScript = nullptr;
    TScript* mCoroutine = nullptr;
    // Revokes the script globals when the sprite goes, so animation code
    // still running cannot reach it.
    std::unique_ptr<TLuaBindings> mBindings;
};
