// Search over every name of the page. The names are read from the tree once,
// upper-cased, into one array; a keystroke then scans that array alone and
// shows at most kShown hits in a list of their own, so the tree itself is
// never touched while typing.
(function () {
  'use strict';
  var kShown = 200;
  var box = document.getElementById('q');
  var count = document.getElementById('n');
  var hits = document.getElementById('r');
  var names = null;
  var items = null;

  function textOf(li) {
    var node = li.firstChild;
    if (node && node.nodeType !== 3) node = node.firstChild && node.firstChild.firstChild;
    return node ? node.nodeValue : '';
  }

  function build() {
    var all = document.querySelector('ul.t').getElementsByTagName('li');
    var n = all.length;
    names = new Array(n);
    items = new Array(n);
    for (var i = 0; i < n; ++i) {
      items[i] = all[i];
      names[i] = textOf(all[i]).toUpperCase();
    }
    document.body.setAttribute('data-ready', '');
  }

  function pathOf(li) {
    var parts = [];
    for (var e = li.parentElement.closest('li'); e; e = e.parentElement.closest('li'))
      parts.push(textOf(e));
    return parts.reverse().join('/') + '/';
  }

  function row(i) {
    var li = document.createElement('li');
    var a = document.createElement('a');
    a.href = '#';
    a.setAttribute('data-i', i);
    a.appendChild(document.createTextNode(pathOf(items[i])));
    var b = document.createElement('b');
    b.textContent = textOf(items[i]);
    a.appendChild(b);
    li.appendChild(a);
    var info = items[i].querySelector(':scope>i');
    if (info) li.appendChild(info.cloneNode(true));
    return li;
  }

  function search() {
    var wanted = box.value.toUpperCase();
    hits.textContent = '';
    if (!wanted) {
      hits.hidden = true;
      count.textContent = '';
      return;
    }
    if (!names) build();
    var found = 0;
    var shown = document.createDocumentFragment();
    for (var i = 0; i < names.length; ++i) {
      if (names[i].indexOf(wanted) === -1) continue;
      if (found < kShown) shown.appendChild(row(i));
      ++found;
    }
    hits.appendChild(shown);
    hits.hidden = found === 0;
    count.textContent = found > kShown ? 'Найдено: ' + found + ', показаны первые ' + kShown
                                       : 'Найдено: ' + found;
  }

  function reveal(li) {
    for (var d = li.parentElement.closest('details'); d; d = d.parentElement.closest('details'))
      d.open = true;
    var old = document.querySelector('.hit');
    if (old) old.classList.remove('hit');
    li.classList.add('hit');
    li.scrollIntoView({block: 'center'});
  }

  hits.addEventListener('click', function (event) {
    var a = event.target.closest('a');
    if (!a) return;
    event.preventDefault();
    reveal(items[+a.getAttribute('data-i')]);
  });
  box.addEventListener('input', search);
  box.hidden = false;
  // The names are gathered once the page has shown, not while it opens.
  window.addEventListener('load', function () {
    setTimeout(function () { if (!names) build(); }, 0);
  });
})();
