#pragma once
// The AAX editor object: created by the host through the description's GUI
// factory, bound to its instance, and opening the instance's editor inside
// the host's window.

class IPlugAAX;

class IPlugAAXView
{
public:
  void Initialize(IPlugAAX* pPlug) { mPlug = pPlug; }
  // Returns false when there is no instance or no editor view could be made.
  bool CreateViewContents(void* pParentWindow);
  void DeleteViewContents();
  void GetViewSize(int& width, int& height) const;
  // The host's periodic GUI call: runs the platform's main-thread timers.
  void TimerWakeup();

private:
  IPlugAAX* mPlug = nullptr;
  bool mOpen = false;
};
