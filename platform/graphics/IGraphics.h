#pragma once
// Drawing surface of an editor. (Skeleton: grown by the graphics layer.)

class IGEditorDelegate;

class IGraphics
{
public:
  IGraphics(IGEditorDelegate& dlg, int w, int h, int fps = 60, float scale = 1.f);
  virtual ~IGraphics();
  IGraphics(const IGraphics&) = delete;
  IGraphics& operator=(const IGraphics&) = delete;

  int Width() const { return mWidth; }
  int Height() const { return mHeight; }
  int FPS() const { return mFPS; }
  float GetDrawScale() const { return mDrawScale; }
  void Resize(int w, int h, float scale);
  IGEditorDelegate* GetDelegate() { return &mDelegate; }

  virtual void* OpenWindow(void* pParent) { return nullptr; }
  virtual void CloseWindow() {}

private:
  IGEditorDelegate& mDelegate;
  int mWidth, mHeight, mFPS;
  float mDrawScale;
};

IGraphics* MakeGraphics(IGEditorDelegate& dlg, int w, int h, int fps = 60, float scale = 1.f);
