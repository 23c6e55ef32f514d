"use client";

import { useLayoutEffect } from "react";
import { CircleQuestionMark, GitGraph, PanelLeft, PanelRight, Settings } from "lucide-react";
import { ActivityFeed } from "@/components/activity/activity-feed";
import { PromptLibrary } from "@/components/prompts/prompt-library";
import { ResourceMonitor } from "@/components/resources/resource-monitor";
import { SkillPanel } from "@/components/skills/skill-panel";
import { markFirstFrame } from "@/components/frame/first-frame";
import { HeaderButton } from "@/components/frame/header-button";

interface HeaderBarProps {
  isSidebarShown: boolean;
  isReviewPanelOpen: boolean;
  onToggleSidebar: () => void;
  onOpenSettings: () => void;
  onOpenOpenSpec: () => void;
  onOpenHelp: () => void;
  onOpenGitLens: () => void;
  onToggleReviewPanel: () => void;
}

const icon = { size: 16 };

function OpenSpecIcon() {
  return (
    <span className="flex size-4 items-center justify-center rounded-[3px] border border-current text-[8px] leading-none font-bold">
      OS
    </span>
  );
}

// The first frame in which the header's controls answer: they answer once the header has been committed, and
// the frame that follows the commit is the first to show them. The mark is made when that frame has been
// drawn: the animation frame callback runs before the frame's style, layout and paint, and a task it queues
// runs after them.
function useInteractiveMark() {
  useLayoutEffect(() => {
    let task: ReturnType<typeof setTimeout> | undefined;
    const frame = requestAnimationFrame(() => {
      task = setTimeout(markFirstFrame);
    });
    return () => {
      cancelAnimationFrame(frame);
      clearTimeout(task);
    };
  }, []);
}

export function HeaderBar(props: HeaderBarProps) {
  useInteractiveMark();
  return (
    <header className="flex h-10 shrink-0 items-center gap-1 border-b px-2">
      <HeaderButton
        label={props.isSidebarShown ? "Hide workspace sidebar" : "Show workspace sidebar"}
        onClick={props.onToggleSidebar}
      >
        <PanelLeft {...icon} />
      </HeaderButton>
      <HeaderButton label="Settings" onClick={props.onOpenSettings}>
        <Settings {...icon} />
      </HeaderButton>
      <HeaderButton label="OpenSpec" onClick={props.onOpenOpenSpec}>
        <OpenSpecIcon />
      </HeaderButton>
      <PromptLibrary />
      <SkillPanel />
      <HeaderButton label="Help" onClick={props.onOpenHelp}>
        <CircleQuestionMark {...icon} />
      </HeaderButton>
      <HeaderButton label="Git Lens" onClick={props.onOpenGitLens}>
        <GitGraph {...icon} />
      </HeaderButton>

      <div className="flex-1" />

      <ResourceMonitor />
      <HeaderButton
        label={props.isReviewPanelOpen ? "Hide review panel" : "Show review panel"}
        onClick={props.onToggleReviewPanel}
      >
        <PanelRight {...icon} />
      </HeaderButton>
      <ActivityFeed />
    </header>
  );
}
